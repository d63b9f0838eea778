#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

// Where a column too narrow for its texts cuts them. Cut at the right, texts that differ only at their end
// read alike ("H264/PCMA" and "H264/PCMU" as "H264/PC..."); so do texts that differ only at their start cut
// at the left. A column's cut is the first that keeps every two different texts of the column apart: at
// the right, in the middle, at the left, then keeping the text's last one, two, ... characters after the
// "..." ("H264/...A", "H265/...U"). Where none does, the one that leaves the fewest texts alike.
class ColumnTextFit
{
public:
    struct Cut
    {
        enum Kind { Right, Middle, Left, KeepEnd };
        Kind kind = Right;
        int end = 0; // KeepEnd: how many of the text's last characters stay
        bool operator==(const Cut& other) const { return kind == other.kind && end == other.end; }
    };
    static Cut FromMode(Qt::TextElideMode mode);

    // The text as it shows in room pixels, cut that way; the whole text when it fits.
    static QString Shown(const QString& text, Cut cut, const QFontMetrics& metrics, int room);
    static bool IsCut(const QString& text, const QFontMetrics& metrics, int room);
    static Cut Choose(const QStringList& texts, const QFontMetrics& metrics, int room);
    // The texts that show as another different text of the list shows, cut that way (none: all read apart).
    static QStringList Alike(const QStringList& texts, Cut cut, const QFontMetrics& metrics, int room);
};
