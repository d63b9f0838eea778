#include "cell/live/ElidedLine.h"

#include <QFontMetrics>

const QString& ElidedLine::Shown(const QString& text, const QFont& font, int width)
{
    if (width == m_width && text == m_text && font == m_font)
        return m_shown;
    m_text = text;
    m_font = font;
    m_width = width;
    const QFontMetrics metrics(font);
    // the painter draws a tab as a space (no Qt::TextExpandTabs); measured as a tab stop, a line that fits
    // would be cut
    QString drawn = text;
    drawn.replace(QLatin1Char('\t'), QLatin1Char(' '));
    m_shown = metrics.elidedText(drawn, Qt::ElideRight, width);
    m_shownWidth = metrics.horizontalAdvance(m_shown);
    return m_shown;
}
