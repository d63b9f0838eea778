#pragma once

#include "cell/video/RecordTimePeriod.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class InstantPlaybackBar;
class PreviewActionCtrl;
class QPushButton;
namespace Ui {
class InstantPlayCtrlBar;
}

// The strip a live window shows over its video while it replays its last minutes: play and pause, the
// progress bar over the recorded stretches, close. It follows the player every 500 ms, seeks where the
// operator lets the mouse go, and ends the replay at its end or on close. A strip the page hands its files
// and player stays on the window, hidden, for the next replay; the window's own replay makes one in the
// cell's form and lets it go when the replay stops.
// The replay's player is either the strip's own (handed with SetPlayer, with the files it plays; the strip
// stops and deletes it) or, for the window's own replay, the one the window's controller holds.
class InstantPlayCtrlBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFollowMs = 500;
    static constexpr int kHeight = 10;

    // parent: the live window whose replay the strip follows.
    InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* parent);
    ~InstantPlayCtrlBar() override;

    // The strip of the window's own replay (its controller's player): a press on a stretch seeks as well
    // as the release, and the buttons go by the cell's names.
    void UseCellForm();

    // A copy of the files the replay plays; their spans become the stretches, in seconds from the first
    // file's start.
    void SetFileList(const CJXFileDescList& files);
    const CJXFileDescList& GetFileList() const { return m_files; }
    // The strip takes the player (StopPlayer ends it): the play button checked, the line following it. The
    // window's controller acts on it while it plays (snapshots and listening take what the window shows).
    void SetPlayer(JXPLAYER player);
    JXPLAYER GetPlayer() const { return m_player; }
    // The window's own replay (its controller's player): the stretches, in seconds from base.
    void SetRecords(const CJXTime& base, const RecordTimePeriods& periods);
    void Start();
    // The line stops following; the strip's own player goes back from the controller (listening on it
    // ends) and is stopped and deleted.
    void StopPlayer();
    bool IsRunning() const { return m_timerId >= 0; }
    const CJXTime& BeginTime() const { return m_begin; }

    InstantPlaybackBar* ProgressBar() const;
    QPushButton* PlayButton() const;
    QPushButton* CloseButton() const;

public slots:
    // Pauses a playing replay, resumes a paused one.
    void OnPlay();
    // Ends the replay: the window goes back to live video.
    void OnClose();
    // Plays from that second of the stretches.
    void OnSeek(int curtime);

public:
    // The cell's names of the play button's and the bar's answers.
    void OnPlayClicked() { OnPlay(); }
    void OnTimeSeeked(int target) { OnSeek(target); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::unique_ptr<Ui::InstantPlayCtrlBar> m_ui;
    QPointer<PreviewActionCtrl> m_ctrl; // the window's: it may go before the strip
    CJXFileDescList m_files;
    JXPLAYER m_player = nullptr;
    int m_timerId = -1;
    CJXTime m_begin;
};

// The strip as the live page makes it for its replays: a child of the window, which hands it the files the
// page found and the player it opened on them (StopPlayer, SetFileList, SetPlayer, then shown).
class InstantPlaybackControlBar : public InstantPlayCtrlBar
{
    Q_OBJECT

public:
    explicit InstantPlaybackControlBar(ZODUD::VideoGrid* window);
};
