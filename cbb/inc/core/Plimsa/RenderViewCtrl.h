#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace ZODUD {

// The mouse on a render view that shows a dewarped fisheye view: drags, wheel turns, entering and
// hovering become signals carrying the view's id (its index among the cell's render views). Press and
// click events go on to the cell as before (selection, menus); only drags and wheel turns stop here.
// Idle until the view shows a dewarped picture (SetFEDisplay).
// With 3D positioning on (SetPTZ3DEnable), a left drag draws a box on the view instead, reported at the
// release as its two corners (a click reports one point twice).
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
    void SetPTZ3DEnable(bool on);
    bool IsPTZ3DEnable() const { return m_ptz3d; }
    // The box being drawn, in the view's coordinates; empty when none.
    QRect PTZ3DBox() const;

signals:
    // Left button held: where it was pressed and how far the mouse went since the last signal.
    void sigFEDewarpMove(int view, const QPoint& press, const QPoint& movement);
    // Wheel: positive steps away from the operator (zoom in).
    void sigFEDewarpZoom(int view, int step);
    // The mouse entered (true) or left (false) the view.
    void sigFEViewEnter(int view, bool entered);
    // The mouse moved over the view without a button.
    void sigFEViewHover(const QPoint& point);
    // A box was drawn from first (the press) to second (the release).
    void sigPTZ3DLocate(const QPoint& first, const QPoint& second);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FilterPTZ3D(QEvent* event);

    QWidget* m_view;
    bool m_ptz3d = false;
    bool m_boxing = false;
    QPoint m_boxStart;
    QPoint m_boxEnd;
    int m_viewId = 0;
    bool m_display = false;
    bool m_pressed = false;
    QPoint m_press;
    QPoint m_last;
    int m_wheelRest = 0; // eighths of a degree not yet turned into a step
};

} // namespace ZODUD
