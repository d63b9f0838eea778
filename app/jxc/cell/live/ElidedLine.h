#pragma once

#include <QFont>
#include <QString>

// One line of text cut to a width with "…", kept until its text, font or width changes: shaping and
// eliding cost more than drawing, and a live window repaints its lines far more often than they change.
class ElidedLine
{
public:
    // The text as it fits in width pixels of the font (elided at its right end), its tabs as the spaces the
    // painter draws for them.
    const QString& Shown(const QString& text, const QFont& font, int width);
    // The advance of the shown text in that font.
    int ShownWidth() const { return m_shownWidth; }

private:
    QString m_text;
    QFont m_font;
    int m_width = -1;
    QString m_shown;
    int m_shownWidth = 0;
};
