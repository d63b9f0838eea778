#pragma once

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class PreviewActionCtrl;
class QLabel;
class QToolButton;
namespace Ui {
class PreviewToolBar;
}

// The strip of action buttons along the bottom of the live cell under the mouse: one for all live cells,
// attached to a cell and its controller while shown. Buttons act on the attached controller and show its
// state; the bit-rate label and the warning light follow timers while the bar is shown.
class PreviewToolBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBitrateMs = 1000;
    static constexpr int kLightMs = 2500;

    PreviewToolBar();
    ~PreviewToolBar() override;

    void Attach(PreviewActionCtrl* ctrl, QWidget* cell);
    void Detach();
    bool IsAttached() const;
    PreviewActionCtrl* GetActionCtrl() const { return m_ctrl; }
    // Refreshes what the controller's notification names.
    void OnActionCtrl(int act);
    // Every button again from the attached controller (a replay began or ended).
    void Refresh() { UpdateButtonVisibility(); }

    QToolButton* Button(int id) const { return m_buttons.value(id); }
    QLabel* BitrateLabel() const;

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnButtonClicked();
    void UpdateButtonVisibility();
    void UpdateButtonStates();
    void UpdateButton(int id);
    void UpdateBitrate();
    void UpdateSmartLight();
    void RunBitrateTask();
    void RunLightTask();
    // Switches a device output (alarm output, light, whistle) off the GUI thread; the button waits for
    // the answer and takes its check mark back when the device refuses.
    void RunSwitchTask(QToolButton* button, std::function<int()> exchange);

    std::unique_ptr<Ui::PreviewToolBar> m_ui;
    PreviewActionCtrl* m_ctrl = nullptr;
    int m_bitrateTimer = -1;
    int m_lightTimer = -1;
    QMap<QToolButton*, int> m_ids;
    QMap<int, QToolButton*> m_buttons;
};
