/*
 * Watches a view's events through an event filter and turns them into signals for 3D positioning
 * and for moving and zooming a fisheye view. Positioning sees an event first; the fisheye part
 * follows if its display is on. A filter result of true keeps the event from the view, false lets
 * the view handle it as well.
 */
#include "Plimsa/RenderViewCtrl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace ZODUD {
namespace {
constexpr int kWheelStep = 120; // one notch of a wheel
} // namespace

RenderViewCtrl::RenderViewCtrl(QWidget* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
}

void RenderViewCtrl::SetFEDisplay(bool on)
{
    m_display = on;
    // A drag or a partly turned wheel from before the switch must not carry over into the new
    // state.
    m_pressed = false;
    m_wheelRest = 0;
}

void RenderViewCtrl::SetPTZ3DEnable(bool on)
{
    m_ptz3d = on;
    if (!on && m_boxing) {
        m_boxing = false;
        m_view->update();
    }
}

QRect RenderViewCtrl::PTZ3DBox() const
{
    // The drag may run in any direction, so the corners are put in order for painting.
    return m_boxing ? QRect(m_boxStart, m_boxEnd).normalized() : QRect();
}

bool RenderViewCtrl::FilterPTZ3D(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_boxing = true;
            m_boxStart = m_boxEnd = mouse->pos();
        }
        return false; // the cell still selects itself
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_boxing || !(mouse->buttons() & Qt::LeftButton))
            return false;
        m_boxEnd = mouse->pos();
        m_view->update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_boxing || mouse->button() != Qt::LeftButton)
            return false;
        m_boxing = false;
        m_view->update();
        // The two points go out as dragged, not put in order, so the receiver can still tell the
        // direction.
        emit sigPTZ3DLocate(m_boxStart, mouse->pos());
        return false;
    }
    case QEvent::Leave:
        if (m_boxing) {
            m_boxing = false;
            m_view->update();
        }
        return false;
    default:
        return false;
    }
}

bool RenderViewCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_ptz3d && FilterPTZ3D(event))
        return true;
    // With positioning on and the fisheye display off, what FilterPTZ3D did not take goes straight
    // on to the view.
    if (m_ptz3d && !m_display)
        return false;
    if (!m_display)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_press = m_last = mouse->pos();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressed = false;
        return false;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move without the left button is a hover; clearing the flag also ends a drag whose
        // release did not arrive here.
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton)) {
            m_pressed = false;
            emit sigFEViewHover(mouse->pos());
            return false;
        }
        // The movement counts from the last move, while m_press stays at the start of the drag and
        // goes out with each signal.
        const QPoint movement = mouse->pos() - m_last;
        if (movement.isNull())
            return true;
        m_last = mouse->pos();
        emit sigFEDewarpMove(m_viewId, m_press, movement);
        return true;
    }
    case QEvent::Wheel: {
        // Fine wheels send less than a notch at a time, so the remainder is kept: three turns of
        // 50 add up to 150, which gives one step and leaves 30. Turning back works the same way
        // with negative numbers.
        m_wheelRest += static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int steps = m_wheelRest / kWheelStep;
        m_wheelRest -= steps * kWheelStep;
        if (steps != 0)
            emit sigFEDewarpZoom(m_viewId, steps);
        return true;
    }
    case QEvent::Enter:
        emit sigFEViewEnter(m_viewId, true);
        return false;
    case QEvent::Leave:
        m_pressed = false;
        emit sigFEViewEnter(m_viewId, false);
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ZODUD
