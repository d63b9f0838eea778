/*
 * A slider that shows its value in a tooltip beside the handle, while it is dragged or when the
 * pointer rests on it. A left click outside the handle jumps to the value at that point.
 */
#include "Plimsa/JXSliderWithTooltip.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

JXSliderWithTooltip::JXSliderWithTooltip(QWidget* parent) : JXSliderWithTooltip(Qt::Horizontal, parent) {}

JXSliderWithTooltip::JXSliderWithTooltip(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    // Without tracking, Qt delivers move events only while a button is held, and hovering over the
    // handle would show no tip.
    setMouseTracking(true);
    connect(this, &QSlider::sliderMoved, this, [this] { ShowValueTip(); });
}

void JXSliderWithTooltip::ShowValueTip()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QToolTip::showText(mapToGlobal(handle.topRight()), QString::number(value()), this);
}

void JXSliderWithTooltip::mouseMoveEvent(QMouseEvent* event)
{
    // The base class goes first, so during a drag the handle position and value are up to date
    // before the tip is placed.
    QSlider::mouseMoveEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (handle.contains(event->pos()))
        ShowValueTip();
}

void JXSliderWithTooltip::mousePressEvent(QMouseEvent* event)
{
    // a click anywhere on the groove goes straight to that value, as a volume slider should
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->pos())) {
            // The handle's centre travels the groove length minus one handle, so half a handle is
            // taken off the click. With a groove of 200 at 0, a handle of 10 and a range of 0 to
            // 100, a click at 100 gives position 95 of 190, so 50.
            const int span = orientation() == Qt::Horizontal ? groove.width() - handle.width()
                                                             : groove.height() - handle.height();
            const int position = orientation() == Qt::Horizontal
                                     ? event->pos().x() - groove.x() - handle.width() / 2
                                     : event->pos().y() - groove.y() - handle.height() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), position, qMax(1, span),
                                                     option.upsideDown));
            ShowValueTip();
            // The base class doesn't see this press, so it doesn't start a drag.
            event->accept();
            return;
        }
    }
    QSlider::mousePressEvent(event);
}
