#pragma once

#include <QWidget>

#include <memory>

class QToolButton;
class VideoActionCtrl;
namespace Ui {
class PlaybackStatusBar;
}

// The transparent strip along a playing playback cell's top edge, with the button that closes the cell's
// playback.
class PlaybackStatusBar : public QWidget
{
    Q_OBJECT

public:
    PlaybackStatusBar(VideoActionCtrl* ctrl, QWidget* parent);
    ~PlaybackStatusBar() override;

    // The controller's notifications: 20 repaints.
    void OnActionCtrl(int act);
    QToolButton* CloseButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnCloseClicked();

    std::unique_ptr<Ui::PlaybackStatusBar> m_ui;
    VideoActionCtrl* m_ctrl;
};
