#pragma once

#include <QWidget>

#include <memory>

class PreviewActionCtrl;
class QToolButton;
class StitchingSlider;
namespace Ui {
class PreviewStitchingBar;
}

// The bar a live cell shows at its top while image stitching is on: the device's stitching distance on a
// ruler slider, read when shown and every 2 s, written when the operator moves it, and a close button.
class PreviewStitchingBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 2000;

    PreviewStitchingBar(PreviewActionCtrl* ctrl, QWidget* parent);
    ~PreviewStitchingBar() override;

    StitchingSlider* Slider() const;
    QToolButton* CloseButton() const;

public slots:
    void OnCloseClicked();
    void OnRealValueChanged(double metres);

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReadDistance();

    std::unique_ptr<Ui::PreviewStitchingBar> m_ui;
    PreviewActionCtrl* m_ctrl;
    int m_timerId = -1;
};
