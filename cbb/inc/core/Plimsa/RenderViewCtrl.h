#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace ZODUD {

// The mouse on a render view that shows a dewarped fisheye view: drags, wheel turns, entering and
// hovering become signals carrying the view's id (its index among the cell's render views). Press and
// click events go on to the cell as before (selection, menus); only drags and wheel turns stop here.
// Idle until the view shows a dewarped picture (SetFEDisplay).
class RenderViewCtrl : public QObject
{
    Q_OBJECT

public:
    // Watches view, which owns the controller.
    explicit RenderViewCtrl(QWidget* view);

    void SetFEViewId(int id) { m_viewId = id; }
    int GetFEViewId() const { return m_viewId; }
    void SetFEDisplay(bool on);
    bool IsFEDisplay() const { return m_display; }

signals:
    // Left button held: where it was pressed and how far the mouse went since the last signal.
    void sigFEDewarpMove(int view, const QPoint& press, const QPoint& movement);
    // Wheel: positive steps away from the operator (zoom in).
    void sigFEDewarpZoom(int view, int step);
    // The mouse entered (true) or left (false) the view.
    void sigFEViewEnter(int view, bool entered);
    // The mouse moved over the view without a button.
    void sigFEViewHover(const QPoint& point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_viewId = 0;
    bool m_display = false;
    bool m_pressed = false;
    QPoint m_press;
    QPoint m_last;
    int m_wheelRest = 0; // eighths of a degree not yet turned into a step
};

} // namespace ZODUD
