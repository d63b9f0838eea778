#pragma once

#include <QPoint>
#include <QWidget>

// A camera's field-of-view sector on the map: a pie from the start angle through end - start degrees,
// counter-clockwise for a positive span, 0 degrees pointing right. In edit mode the end handle turns its
// end and the middle handle turns the whole sector and sets its radius.
class EMapDrawArea : public QWidget
{
    Q_OBJECT
public:
    explicit EMapDrawArea(QWidget* parent = nullptr);

    void setStartAngle(double degrees) { m_startAngle = degrees; }
    void setEndAngle(double degrees) { m_endAngle = degrees; }
    double startAngle() const { return m_startAngle; }
    double endAngle() const { return m_endAngle; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // Clamped to [50, 360]; the sector becomes 2r x 2r and re-centres on its item.
    void setRadius(int radius);
    int radius() const { return (width() - 8) / 2; }
    QPoint middleHandle() const { return m_middle; }
    QPoint endHandle() const { return m_end; }

signals:
    void sizeChanged(int radius);
    void mouseRelease(QMouseEvent* e);
    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateHandles();

    double m_startAngle = 0.0;
    double m_endAngle = 120.0;
    bool m_pressed = false;
    bool m_hover = false;
    bool m_dragMiddle = false;
    bool m_dragEnd = false;
    bool m_editable = false;
    QPoint m_start;
    QPoint m_middle;
    QPoint m_end;
};
