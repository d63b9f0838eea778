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
    m_shown = metrics.elidedText(text, Qt::ElideRight, width);
    m_shownWidth = metrics.horizontalAdvance(m_shown);
    return m_shown;
}
