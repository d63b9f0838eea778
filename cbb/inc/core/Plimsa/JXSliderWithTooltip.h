#pragma once

#include <QSlider>

// A slider that shows its value in a tool tip beside the handle while it is dragged or hovered.
class JXSliderWithTooltip : public QSlider
{
    Q_OBJECT
public:
    explicit JXSliderWithTooltip(QWidget* parent = nullptr);
    explicit JXSliderWithTooltip(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowValueTip();
};
