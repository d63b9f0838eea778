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

FacePanelRules::FittedText ElidedTextCache::Fitted(const QFont& font, const QString& text, int width)
{
    const QString key = FontKey(font) + QLatin1Char('\n') + QString::number(width) + QLatin1Char('\n') + text;
    const auto found = m_fitted.constFind(key);
    if (found != m_fitted.constEnd())
        return found.value();
    if (m_fitted.size() >= kMaxEntries)
        m_fitted.clear();
    const FacePanelRules::FittedText fitted = FacePanelRules::FitText(font, text, width);
    m_fitted.insert(key, fitted);
    return fitted;
}

void ElidedTextCache::ShowElided(QLabel* label, const QString& text, int width, int toolTipMs)
{
    label->setText(Elided(label, text, width));
    label->setToolTip(PlainToolTip(text));
    label->setToolTipDuration(toolTipMs);
}

void ElidedTextCache::ShowFitted(QLabel* label, const QFont& base, const QString& text, int toolTipMs)
{
    // from the tile's font: the label's own may have been made smaller for an earlier text
    const FacePanelRules::FittedText fitted = Fitted(base, text, label->contentsRect().width());
    QFont shown = base;
    shown.setPixelSize(fitted.pixelSize);
    if (!(label->font() == shown))
        label->setFont(shown);
    label->setText(fitted.text);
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
