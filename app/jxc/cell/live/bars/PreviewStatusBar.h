#pragma once

#include <QWidget>

#include <memory>

class PreviewActionCtrl;
class QToolButton;
class RecordDisplay;
namespace Ui {
class PreviewStatusBar;
}

// The transparent strip along a live cell's top edge: the close button of the cell's video and the
// recording indicator, which stays while a local recording runs.
class PreviewStatusBar : public QWidget
{
    Q_OBJECT

public:
    PreviewStatusBar(PreviewActionCtrl* ctrl, QWidget* parent);
    ~PreviewStatusBar() override;

    void SetRecording(bool shown);
    bool IsRecordingShown() const { return m_recordingShown; }
    void ShowCloseButton(bool show);
    void StopRecordDisplay();
    // The controller's notifications: 1 local recording, 20 capabilities.
    void OnActionCtrl(int act);

    QToolButton* CloseButton() const;
    RecordDisplay* Recorder() const;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::PreviewStatusBar> m_ui;
    PreviewActionCtrl* m_ctrl;
    bool m_recordingShown = false;
};
