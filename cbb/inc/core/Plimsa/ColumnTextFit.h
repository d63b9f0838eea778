#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

// Where a column too narrow for its texts cuts them. A column of states ("Modeling success", "Modeling
// failed") cut at the right shows every state alike; cut in the middle or at the left they stay apart. The
// first of right, middle and left elision that keeps every two different texts of the column apart is the
// column's; where none does, the one that leaves the fewest texts alike.
class ColumnTextFit
{
public:
    // The text as it shows in room pixels, cut that way; the whole text when it fits.
    static QString Shown(const QString& text, Qt::TextElideMode mode, const QFontMetrics& metrics, int room);
    static bool IsCut(const QString& text, const QFontMetrics& metrics, int room);
    static Qt::TextElideMode ChooseMode(const QStringList& texts, const QFontMetrics& metrics, int room);
    // The texts that show as another different text of the list shows, cut that way (none: all read apart).
    static QStringList Alike(const QStringList& texts, Qt::TextElideMode mode, const QFontMetrics& metrics,
                             int room);
};
