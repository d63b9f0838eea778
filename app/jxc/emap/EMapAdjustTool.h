#pragma once

#include <QSlider>
#include <QWidget>

class QPushButton;

// A slider that jumps to the clicked place.
class clickedSlider : public QSlider
{
    Q_OBJECT
public:
    explicit clickedSlider(QWidget* parent = nullptr) : QSlider(Qt::Vertical, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The zoom tool: fit, zoom in and zoom out; slider value v stands for the factor v x 0.25.
class EMapAdjustTool : public QWidget
{
    Q_OBJECT
public:
    enum Button { Up = 0, Left = 1, Fit = 2, Right = 3, Down = 4 };
    explicit EMapAdjustTool(QWidget* parent = nullptr);

    void setSliderValue(int value);
    int sliderValue() const;
    clickedSlider* slider() const { return m_slider; }
    QPushButton* fitButton() const { return m_fit; }
    QPushButton* zoomInButton() const { return m_zoomIn; }
    QPushButton* zoomOutButton() const { return m_zoomOut; }

signals:
    void btnClicked(int type);
    void sliderValueChanged(int value);

public slots:
    void btnUpClicked() { emit btnClicked(Up); }
    void btnLeftClicked() { emit btnClicked(Left); }
    void btnFitClicked() { emit btnClicked(Fit); }
    void btnRightClicked() { emit btnClicked(Right); }
    void btnDownClicked() { emit btnClicked(Down); }
    void btnAddClicked();
    void btnReduceClicked();

private:
    QPushButton* m_fit;
    QPushButton* m_zoomIn;
    QPushButton* m_zoomOut;
    clickedSlider* m_slider;
    // the point size of the buttons' glyphs (the icon font)
    int m_iconSize = 9;
};
