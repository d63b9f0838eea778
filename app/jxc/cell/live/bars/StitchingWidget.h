#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class PreviewActionCtrl;
class QToolButton;
class customslider;
namespace Ui {
class StitchingWidget;
}

// The strip a live window shows while image stitching is open on it: the camera's stitching distance on
// a ruler slider from 1 m to 200 m, and a close button. It talks to no device: its owner sets the distance
// the camera reports (sigStitchingDistance2value) and writes the one the operator settles on
// (sigStitchingDistanceChanged), both through device workers. The close button closes the strip and ends
// the stitching of the window it sits on (its controller: a page moves one strip from window to window).
class StitchingWidget : public QWidget
{
    Q_OBJECT

public:
    StitchingWidget(PreviewActionCtrl* ctrl, QWidget* parent);
    ~StitchingWidget() override;

    customslider* Slider() const;
    QToolButton* CloseButton() const;
    // The controller of the window the strip sits on now.
    void SetController(PreviewActionCtrl* ctrl);

signals:
    void sigStitchingDistanceChanged(double nStitchingDistance);
    void sigStitchingDistance2value(int nValue);

public slots:
    void on_btn_close_clicked();
    void on_horizontalSlider_sliderReleased(double value);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::StitchingWidget> m_ui;
    QPointer<PreviewActionCtrl> m_ctrl;
};
