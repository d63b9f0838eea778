/*
 * Paints a 12 pixel colour square and, from x 16, a caption cut to 48 pixels with an ellipsis. The
 * size is fixed, so a long caption never widens the legend; hovering gives the full text instead.
 */
#include "playback/timeline/TimeCtrlLegend.h"

#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kWidth = 64;
constexpr int kHeight = 14;
constexpr int kSquare = 12;
constexpr int kTextLeft = 16;
constexpr int kTextWidth = 48;
constexpr int kToolTipMs = 10000;
} // namespace

TimeCtrlLegend::TimeCtrlLegend(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color), m_text(text)
{
    setMouseTracking(true);
    setToolTipDuration(kToolTipMs);
    setFixedSize(kWidth, kHeight);
}

QSize TimeCtrlLegend::sizeHint() const
{
    return QSize(kWidth, qMax(kSquare, kHeight));
}

void TimeCtrlLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, kTextWidth);
    painter.drawText(QRect(kTextLeft, (height() - kHeight) / 2, kTextWidth, kHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRect(QRect(0, (height() - kSquare) / 2, kSquare, kSquare));
}

void TimeCtrlLegend::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    // Measured against the same width that paintEvent cuts to, so the tip appears only for a
    // shortened caption. An empty tip shows nothing. Doing it on entry takes in a font changed
    // since.
    setToolTip(fontMetrics().horizontalAdvance(m_text) > kTextWidth ? m_text : QString());
}

void TimeCtrlLegend::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    QToolTip::hideText();
}
