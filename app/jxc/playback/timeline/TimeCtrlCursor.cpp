/*
 * Paints a thin 2 by 29 pixel bar and turns a left-button drag into a stream of x positions.
 * Nothing here moves the bar: the receiver of sigTimeOffset has to place it.
 */
#include "playback/timeline/TimeCtrlCursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kWidth = 2;
constexpr int kHeight = 29;
} // namespace

TimeCtrlCursor::TimeCtrlCursor(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("background-color:#f7b817"));
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
}

void TimeCtrlCursor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::ClosedHandCursor);
    m_dragging = true;
}

void TimeCtrlCursor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::OpenHandCursor);
    m_dragging = false;
}

void TimeCtrlCursor::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button held, hence the flag. The x is global
    // because a local one would shift with the bar.
    if (m_dragging)
        emit sigTimeOffset(event->globalPos().x(), 0);
}

void TimeCtrlCursor::paintEvent(QPaintEvent*)
{
    // the style sheet's background
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
