/*
 * Runs the strip over a live window during a replay: it lays recorded stretches on a progress bar,
 * moves the position line and turns clicks into pause, seek and close. Both constructors load
 * their own form and meet in BuildForm, so one set of handlers serves both. The replay comes in
 * through SetFileList and SetPlayer, or through SetRecords and Start when the controller holds the
 * player. A timer then reads the play position, and m_begin converts between clock time and
 * seconds on the bar. A set m_player therefore decides whether the handlers act on the strip's own
 * player or turn to m_ctrl.
 */
#include "cell/live/bars/InstantPlayCtrlBar.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/media/PlayerWrappers.h"
#include "cell/media/RecordPlayerWrappers.h"
#include "cell/task/AsyncTaskManager.h"

#include "JXFSBase/CJXFileDesc.h"

#include "ui_InstantPlayCtrlBar.h"
#include "ui_InstantPlaybackControlBar.h"

#include <QTimerEvent>

namespace {
constexpr char kSeekTaskPrefix[] = "OnInstantSeek#";
// the state flag of a running player, paused or not (VideoActionCtrl::GetPlayerState)
constexpr int kRunning = 4;
constexpr int64_t kMsPerSecond = 1000;
// painted "#1d6dc3"
constexpr int kStretchKind = 0;

int SecondsFrom(const CJXTime& base, const CJXTime& time)
{
    // Whole seconds, the fraction dropped: a span of 2,500 ms gives 2.
    return static_cast<int>(CJXTime::GetTimeSpan(time, base) / kMsPerSecond);
}
} // namespace

InstantPlayCtrlBar::InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* parent)
    : QWidget(parent), m_ctrl(ctrl)
{
    // The form object only hands over pointers; setupUi makes the widgets children of this strip,
    // so they outlive it.
    Ui::InstantPlayCtrlBar form;
    form.setupUi(this);
    BuildForm(form.m_progress, form.m_btnPlay, form.m_btnClose, false);
}

InstantPlayCtrlBar::InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* parent, PageForm)
    : QWidget(parent), m_ctrl(ctrl)
{
    Ui::InstantPlaybackControlBar form;
    form.setupUi(this);
    BuildForm(form.m_progress, form.btnInstantPlay, form.btnInstantClose, true);
}

void InstantPlayCtrlBar::BuildForm(InstantPlayBar* progress, QAbstractButton* play, QAbstractButton* close,
                                   bool pageForm)
{
    m_progress = progress;
    m_play = play;
    m_close = close;
    m_pageForm = pageForm;
    // each form answers by its own names; the logic beneath is one
    if (pageForm) {
        // The cast holds only for the page's form, whose bar is an InstantPlaybackBar; pageForm
        // must match the form the widgets came from.
        connect(static_cast<InstantPlaybackBar*>(progress), &InstantPlaybackBar::onseeked, this,
                &InstantPlayCtrlBar::OnSeek);
        connect(play, &QAbstractButton::clicked, this, &InstantPlayCtrlBar::OnPlay);
    } else {
        connect(progress, &InstantPlayBar::sigTimeSeeked, this, &InstantPlayCtrlBar::OnTimeSeeked);
        connect(play, &QAbstractButton::clicked, this, &InstantPlayCtrlBar::OnPlayClicked);
    }
    connect(close, &QAbstractButton::clicked, this, &InstantPlayCtrlBar::OnClose);
    setFixedHeight(kHeight);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(pageForm ? QStringLiteral("QPushButton{ background: transparent; }")
                           : QStringLiteral("QToolButton{background: transparent;}"));
}

InstantPlayCtrlBar::~InstantPlayCtrlBar()
{
    // The controller may still have the player on loan, so it is given back and ended before the
    // strip goes.
    StopPlayer();
}

void InstantPlayCtrlBar::SetFileList(const CJXFileDescList& files)
{
    m_files.RemoveAll();
    m_files.CopyFrom(files);
    InstantPlayBar* bar = m_progress;
    bar->ClearSegments();
    bar->SetValue(0);
    const CJXFileDesc* first = m_files.GetHead();
    if (!first)
        return;
    // The first file is second 0 of the bar, so the list has to start with the earliest one: a
    // file that begins before it gets a negative start, which the timeline ignores. Files of
    // 10:00:00 to 10:00:30 and 10:00:40 to 10:01:00 become 0 to 30 and 40 to 60.
    m_begin = first->GetTimeS();
    for (const CJXFileDesc* file : m_files)
        bar->AddSegment(SecondsFrom(m_begin, file->GetTimeS()), SecondsFrom(m_begin, file->GetTimeE()),
                        kStretchKind);
}

void InstantPlayCtrlBar::SetPlayer(JXPLAYER player)
{
    // A different player ends the former one first; handing over the same player again leaves it
    // running.
    if (m_player && m_player != player)
        StopPlayer();
    m_player = player;
    if (m_player && m_ctrl)
        m_ctrl->LendPlayer(m_player);
    Start();
}

void InstantPlayCtrlBar::SetRecords(const CJXTime& begin, const RecordTimePeriods& periods)
{
    m_progress->ClearSegments();
    m_progress->SetValue(0);
    // The periods already count in seconds from this time, so they go to the bar unconverted.
    m_begin = begin;
    for (const RecordTimePeriod& period : periods)
        m_progress->AddSegment(period.begin, period.end, 0);
}

void InstantPlayCtrlBar::Start()
{
    m_play->setChecked(true);
    // A second call keeps the running timer, so StopPlayer has just one to kill.
    if (m_timerId < 0)
        m_timerId = startTimer(kFollowMs);
}

void InstantPlayCtrlBar::StopPlayer()
{
    if (m_timerId >= 0) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
    if (!m_player)
        return;
    if (m_ctrl) {
        // The controller has to give the player up before it is deleted below.
        m_ctrl->ReturnPlayer(m_player);
        // the replay's sound went with it
        if (m_ctrl->GetPreviewState()->audio == 0)
            PanelGridControl::ForgetListener(parentWidget());
    }
    ::StopPlayer(&m_player);
}

void InstantPlayCtrlBar::OnClose()
{
    hide();
    // The page's strip without a player has only itself to hide; the window's state stays
    // untouched.
    if (m_pageForm && !m_player)
        return;
    auto* window = qobject_cast<ZODUD::VideoGrid*>(parentWidget());
    // without a replay there is nothing to end
    if (!window || !(m_player || window->IsPlayback())) {
        StopPlayer();
        return;
    }
    if (window->GetPlayer())
        window->ClearFisheyeView(false, nullptr);
    // the replay's player is deleted next: the window must not keep it as its painter
    window->DelegatePainting(nullptr);
    StopPlayer();
    // From here the window is reset, after the player is gone. OnClose tests this playback flag
    // itself to tell whether a replay is left to end.
    window->SetIsPlayback(false);
    window->SetStop(true);
    window->SetErr(0);
    window->UpdateGrid();
    window->OnRefresh(true);
}

void InstantPlayCtrlBar::OnPlay()
{
    if (m_player)
        VideoActionCtrl::TogglePause(m_player);
    else
        m_ctrl->PauseResume(0);
}

void InstantPlayCtrlBar::OnSeek(int target)
{
    CJXTime time = m_begin;
    // Widened before multiplying, as a 32-bit product would overflow past 2,147,483 seconds. A
    // target of 75 adds 75,000 ms to the start.
    time.AddMS(static_cast<int64_t>(target) * kMsPerSecond);
    if (m_player) {
        StartPlayerAt(m_player, time);
        return;
    }
    if (m_pageForm)
        return;
    // The task takes copies of the controller pointer and the time and nothing of the strip, which
    // may be gone when the seek runs.
    PreviewActionCtrl* ctrl = m_ctrl;
    if (!ctrl)
        return;
    // a key of its own per seek, so that seeks never drop each other; the controller waits for it
    AsyncTaskManager::Instance()->AddUniqueTask(
        QString::fromLatin1(kSeekTaskPrefix), [ctrl, time] { return QVariant(ctrl->SeekTime(time)); }, {}, {},
        ctrl->PlayerReads());
}

void InstantPlayCtrlBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    int state = 0;
    int64_t time = 0;
    const int rc = m_player ? VideoActionCtrl::ReadPlayState(m_player, &state, &time)
                            : m_ctrl->GetPlayerState(&state, &time);
    // A failed read or a time of 0 gives no position, so the line stays where it is until a later
    // tick.
    if (rc == 0 && time != 0) {
        // Milliseconds from the replay's start, cut to seconds. With stretches 0 to 30 and 40 to
        // 60, second 59 moves the line, while second 60 closes the replay if the running flag is
        // set. A time before the start does neither.
        const int elapsed = static_cast<int>((time - m_begin.GetTicks()) / kMsPerSecond);
        InstantPlayBar* bar = m_progress;
        // the line follows playing and paused players alike; the end of the last stretch ends a replay
        // that runs, paused or not
        if (elapsed >= 0 && elapsed < bar->GetEnd()) {
            bar->SetValue(elapsed);
        } else if (elapsed >= bar->GetEnd() && (state & kRunning)) {
            OnClose();
            return;
        }
    }
    update();
}

// The controller is looked up from the window before the base is built; a window that belongs to
// no cell gives a null one.
InstantPlaybackControlBar::InstantPlaybackControlBar(ZODUD::VideoGrid* window)
    : InstantPlayCtrlBar(PreviewCell::Of(window) ? PreviewCell::Of(window)->GetPreviewCtrl() : nullptr,
                         window, PageForm{})
{
}
