#pragma once

#include <QWidget>

// The time line's cursor: a thin bar the operator drags with the left button along the axis.
class TimeCtrlCursor : public QWidget
{
    Q_OBJECT

public:
    explicit TimeCtrlCursor(QWidget* parent = nullptr);

    bool IsDragging() const { return m_dragging; }

signals:
    // The mouse's global x while dragging (role 0).
    void sigTimeOffset(int x, int role);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dragging = false;
};
