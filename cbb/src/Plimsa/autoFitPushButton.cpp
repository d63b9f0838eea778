/*
 * Shortens a button's text to the room beside its icon and puts the full text in the tooltip while
 * it is cut.
 */
#include "Plimsa/autoFitPushButton.h"

#include <QResizeEvent>

void autoFitPushButton::SetFulltextWithIcon(bool full)
{
    m_noElide = full;
    Refit();
}

void autoFitPushButton::setText(const QString& text)
{
    m_full = text;
    Refit();
}

void autoFitPushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    Refit();
}

void autoFitPushButton::Refit()
{
    if (m_full.isEmpty())
        m_full = QPushButton::text();
    constexpr int kPadding = 16;
    // With a 16 pixel wide icon, a 100 pixel button leaves 100 - 16 - 20 = 64 pixels for text.
    const int room = width() - kPadding - (icon().isNull() ? 0 : iconSize().width() + 4);
    const QString shown =
        m_noElide ? m_full : fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, room));
    QPushButton::setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}
