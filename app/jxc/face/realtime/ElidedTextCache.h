#pragma once

#include <QFont>
#include <QHash>
#include <QString>

class QLabel;

// Texts cut to a label's width, kept for the next tile that shows the same text in the same font and width:
// tiles shift by one place with every new face, and the same few channel and person names come back, where
// cutting a text shapes it anew. GUI thread only.
class ElidedTextCache
{
public:
    // The text as it fits width pixels of the label's font, cut at the right with an ellipsis.
    QString Elided(const QLabel* label, const QString& text, int width);
    // Shows text cut at its end to width, the whole text in the tool tip.
    void ShowElided(QLabel* label, const QString& text, int width, int toolTipMs);

    // The cache the face tiles share.
    static ElidedTextCache& Shared();

private:
    static constexpr int kMaxEntries = 512;
    QString FontKey(const QFont& font);

    QHash<QString, QString> m_cut;
    QFont m_font;
    QString m_fontKey;
};
