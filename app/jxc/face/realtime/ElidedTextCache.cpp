#include "face/realtime/ElidedTextCache.h"
#include "base/PlainToolTip.h"

#include <QFontMetrics>
#include <QLabel>

QString ElidedTextCache::FontKey(const QFont& font)
{
    // the tiles' labels share one or two fonts: a font's key is spelled out only when the font differs
    if (m_fontKey.isEmpty() || !(font == m_font)) {
        m_font = font;
        m_fontKey = font.key();
    }
    return m_fontKey;
}

void ElidedTextCache::ShowElided(QLabel* label, const QString& text, int width, int toolTipMs)
{
    label->setText(Elided(label, text, width));
    label->setToolTip(PlainToolTip(text));
    label->setToolTipDuration(toolTipMs);
}

QString ElidedTextCache::Elided(const QLabel* label, const QString& text, int width)
{
    const QString key =
        FontKey(label->font()) + QLatin1Char('\n') + QString::number(width) + QLatin1Char('\n') + text;
    const auto found = m_cut.constFind(key);
    if (found != m_cut.constEnd())
        return found.value();
    // names come from devices: a stream of new ones starts the cache over rather than growing it
    if (m_cut.size() >= kMaxEntries)
        m_cut.clear();
    const QString cut = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    m_cut.insert(key, cut);
    return cut;
}

ElidedTextCache& ElidedTextCache::Shared()
{
    static ElidedTextCache cache;
    return cache;
}
