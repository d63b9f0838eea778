/*
 * Shortens a check box's text with an ellipsis to fit its width and keeps the full text in m_full,
 * which the tooltip shows whenever text was cut.
 */
#include "Plimsa/autoFitCheckBox.h"

void autoFitCheckBox::setText(const QString& text)
{
    m_full = text;
    Refit();
}

void autoFitCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    Refit();
}

void autoFitCheckBox::Refit()
{
    constexpr int kIndicatorRoom = 24;
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width() - kIndicatorRoom));
    QCheckBox::setText(width() > kIndicatorRoom ? shown : m_full);
    setToolTip(QCheckBox::text() == m_full ? QString() : m_full);
}
