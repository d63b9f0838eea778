#pragma once

#include "cell/video/RecordTimePeriod.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayer.h"

#include <QPointer>
#include <QWidget>

class InstantPlayBar;
class PreviewActionCtrl;
class QAbstractButton;

// The strip a live window shows over its video while it replays its last minutes: play and pause, the
// progress bar over the recorded stretches, close. It follows the player every 500 ms, seeks where the
// operator presses and lets the mouse go, and ends the replay at its end or on close. The window's own
// replay makes one (tool buttons "m_btnPlay" and "m_btnClose") and lets it go when the replay stops; the
// page's strip is the subclass below.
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

    InstantPlayBar* ProgressBar() const { return m_progress; }
    QAbstractButton* PlayButton() const { return m_play; }
    QAbstractButton* CloseButton() const { return m_close; }

public slots:
    // Pauses a playing replay, resumes a paused one.
    void OnPlay();
    // Ends the replay: the window goes back to live video.
    void OnClose();
    // Plays from that second of the stretches.
    void OnSeek(int curtime);
    // The window's own strip's names of the same answers.
    void OnPlayClicked() { OnPlay(); }
    void OnTimeSeeked(int target) { OnSeek(target); }

protected:
    // The page's form: push buttons "btnInstantPlay" and "btnInstantClose", a bar that seeks where the
    // mouse is let go.
    struct PageForm
    {
    };
    InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* parent, PageForm);

    void timerEvent(QTimerEvent* event) override;

private:
    // Takes the form's widgets and connects them; the buttons' pictures, the strip's height, frame and
    // style sheet.
    void BuildForm(InstantPlayBar* progress, QAbstractButton* play, QAbstractButton* close, bool pageForm);

    InstantPlayBar* m_progress = nullptr;
    QAbstractButton* m_play = nullptr;
    QAbstractButton* m_close = nullptr;
    CJXFileDescList m_files;
    JXPLAYER m_player = nullptr;
    CJXTime m_begin;
    int m_timerId = -1;
    QPointer<PreviewActionCtrl> m_ctrl; // the window's: it may go before the strip
    // the page's strip acts only on the player it was handed
    bool m_pageForm = false;
};

// The strip as the live page makes it for its replays: a child of the window, which hands it the files the
// page found and the player it opened on them (StopPlayer, SetFileList, SetPlayer, then shown).
class InstantPlaybackControlBar : public InstantPlayCtrlBar
{
    Q_OBJECT

public:
    explicit InstantPlaybackControlBar(ZODUD::VideoGrid* window);
};
