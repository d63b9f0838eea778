#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class VideoActionCtrl;
namespace Ui {
class PlaybackToolBar;
}

// The buttons of the playback tool bar, by id.
enum PlaybackToolButton : int {
    PLAYBACK_TOOL_SNAPSHOT = 1,
    PLAYBACK_TOOL_DIGITAL_ZOOM = 2,
    PLAYBACK_TOOL_CLIP = 3,
    PLAYBACK_TOOL_FISHEYE = 4,
    PLAYBACK_TOOL_AUDIO = 5,
};

// The strip of tool buttons and the bit rate along the bottom of the playing playback cell under the
// mouse: one for all playback cells, attached to a cell and its controller while shown. The buttons act on
// the attached controller and show its state; the bit rate is read in a task every second while shown.
class PlaybackToolBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBitrateMs = 1000;

    explicit PlaybackToolBar(QWidget* parent = nullptr);
    ~PlaybackToolBar() override;

    // Takes the controller and becomes a child of the cell.
    void Attach(VideoActionCtrl* ctrl, QWidget* cell);
    void Detach();
    bool IsAttached() const;
    VideoActionCtrl* GetActionCtrl() const { return m_ctrl; }
    // The fisheye button for a square picture, then the check marks.
    void RefreshButtons();
    void UpdateButtons();
    // The controller's notifications.
    void OnActionCtrl(int act);

    QToolButton* Button(int id) const { return m_buttons.value(id); }
    QLabel* BitrateLabel() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnButtonClicked();
    void UpdateBitrate();
    void RunBitrateTask();
    bool ClipToggled() const;
    // Checked as on, with the tool tip that goes with it.
    void SetButton(int id, bool on);

    std::unique_ptr<Ui::PlaybackToolBar> m_ui;
    VideoActionCtrl* m_ctrl = nullptr;
    int m_bitrateTimer = -1;
    QMap<QToolButton*, int> m_ids;
    QMap<int, QToolButton*> m_buttons;
};

namespace ToolbarChoice {
// The code of a playback cell's button (PlaybackToolButton): snapshot, clip (video), digital zoom.
int PlaybackButtonCode(int button);
} // namespace ToolbarChoice
