#pragma once

#include "cell/video/RecordTimePeriod.h"

#include "JXBase/CJXTime.h"

#include <QWidget>

#include <memory>

class InstantPlayBar;
class PreviewActionCtrl;
class QToolButton;
namespace Ui {
class InstantPlayCtrlBar;
}

// The strip a live cell shows at its bottom while it replays its last minutes: play and pause, the
// progress bar over the recorded stretches, close. It follows the player every 500 ms, seeks where the
// operator clicks, and ends the replay at its end or on close.
class InstantPlayCtrlBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFollowMs = 500;
    static constexpr int kHeight = 10;

    InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* parent);
    ~InstantPlayCtrlBar() override;

    // The replayed stretches, counted in seconds from base (the start of the first file found).
    void SetRecords(const CJXTime& base, const RecordTimePeriods& periods);
    // The replay's player runs (the window's controller holds it): the play button checked, the line
    // following it every 500 ms.
    void Start();
    // The line stops following; the controller ends the player.
    void StopPlayer();
    bool IsRunning() const { return m_timerId >= 0; }
    const CJXTime& BeginTime() const { return m_begin; }

    InstantPlayBar* ProgressBar() const;
    QToolButton* PlayButton() const;
    QToolButton* CloseButton() const;

public slots:
    // Ends the replay: the window goes back to live video.
    void OnClose();
    void OnPlayClicked();
    void OnTimeSeeked(int curtime);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::unique_ptr<Ui::InstantPlayCtrlBar> m_ui;
    PreviewActionCtrl* m_ctrl;
    int m_timerId = -1;
    CJXTime m_begin;
};
