#include "Plimsa/autoFitLabel.h"

void autoFitLabel::SetElidedMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    Refit();
}

void autoFitLabel::setText(const QString& text)
{
    m_full = text;
    Refit();
}

void autoFitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refit();
}

void autoFitLabel::Refit()
{
    const QString shown = fontMetrics().elidedText(m_full, m_mode, qMax(0, contentsRect().width()));
    QLabel::setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}

void autoCutLabel::SetCutText(const QString& text, int width)
{
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width));
    setText(shown);
    setToolTip(shown == text ? QString() : text);
}
