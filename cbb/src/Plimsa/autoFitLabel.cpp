/*
 * Shortens label text with an ellipsis and moves the full text to the tooltip while it is cut.
 * autoFitLabel recomputes from m_full on each text, mode or size change, so widening brings the
 * text back. autoCutLabel cuts once to a width its caller gives, and can switch to wrapping the
 * full text, whose height textNeedHeight measures.
 */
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

QSize autoFitLabel::sizeHint() const
{
    // room for the whole text on one line, the width the elision measures against
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin(),
                 QLabel::sizeHint().height());
}

QSize autoFitLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("\u2026"));
    // Takes off the shown text's width except one ellipsis, so a layout may shrink the label below
    // its text: 120 pixels of text with a 10 pixel ellipsis lowers the hint by 110.
    hint.rwidth() -= qMax(0, fontMetrics().horizontalAdvance(text()) - ellipsis);
    return hint;
}

void autoFitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refit();
}

void autoFitLabel::Refit()
{
    // measured as the size hint measures, so that a label given its hint shows the whole text
    const int room = qMax(0, contentsRect().width() - 2 * margin());
    const QString shown = fontMetrics().horizontalAdvance(m_full) <= room
                              ? m_full
                              : fontMetrics().elidedText(m_full, m_mode, room);
    QLabel::setText(shown);
    setToolTip(shown == m_full ? QString() : m_full);
}

void autoCutLabel::SetCutText(const QString& text, int width)
{
    m_full = text;
    setWordWrap(false);
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width));
    setText(shown);
    setToolTip(shown == text ? QString() : text);
}

void autoCutLabel::setElidedText(const QString& text)
{
    SetCutText(text, width());
}

void autoCutLabel::setAutoCutText()
{
    setWordWrap(true);
    setText(m_full);
    setToolTip(QString());
}

int autoCutLabel::textNeedHeight() const
{
    // The 10000 only leaves room to grow downwards; the result is the wrapped height at the
    // current width.
    return fontMetrics()
        .boundingRect(QRect(0, 0, qMax(1, width()), 10000), Qt::TextWordWrap | Qt::AlignHCenter, m_full)
        .height();
}
