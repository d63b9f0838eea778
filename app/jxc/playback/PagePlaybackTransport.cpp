// The record control bar of the playback page: the selected window (or, in synchronous play, every window)
// played, paused, stepped, sped up and moved; the once-a-second poll of every window; and the seeks, which
// all go through the debounced seek worker.
#include "playback/PagePlaybackNew.h"

#include "playback/seek/TimeSeekThread.h"
#include "ui_PagePlaybackNew.h"

#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/PlaybackState.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

namespace {

// The context is fixed to "QObject", so keys are looked up there and not under the page's class
// name.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CJXTime PagePlaybackNew::SecondsToDayTime(int seconds) const
{
    return PlaybackPageRules::SecondsToDayTime(m_state.dayStart, seconds);
}

// Falls back to the start of the record day when the selected window reports no time, so a
// 30-second jump still has a base to count from.
CJXTime PagePlaybackNew::SelectedPlayTime() const
{
    CJXTime time;
    if (m_recordGrid->GetPlayTime(m_recordGrid->GetSelectedIndex(), &time) != CELL_OK || time.IsEmpty())
        return m_state.dayStart;
    return time;
}

void PagePlaybackNew::OnCellChanged(int index, bool working)
{
    const bool cellWorking = m_recordGrid->IsCellWorking(index);
    const bool filters = cellWorking && m_state.searchSource == 1;
    m_ui->comboRecType->setEnabled(filters);
    m_ui->btnOpenSmart->setEnabled(filters);
    // The working flag doubles as the force flag: when it is set, the timeline is rebuilt even if
    // the bar already shows this window.
    ShowCellTimeline(index, working);
    PlaybackSource source(true);
    if (m_recordGrid->GetPlayFileDesc(index, &source) == CELL_OK) {
        m_ui->treeViewVideo->SetRecordFiles(source.files, source.channelName);
        m_ui->treeViewVideo->MarkPlaying(source.currentUri);
    } else {
        // Without a file description the list is emptied, so files of a window shown earlier
        // cannot be activated for this one.
        m_ui->treeViewVideo->SetRecordFiles(nullptr, QString());
    }
    int speed = 1;
    if (m_recordGrid->GetPlaySpeed(index, &speed) != CELL_OK)
        speed = 1;
    UpdatePlayButtons(index);
    ShowSpeed(speed);
    UpdateRecordTypeControls(PlaybackPageState::kAllRecords);
    EnableControls(RecordBar, cellWorking);
}

// Works in a fixed order: the window's old segments go out, the new ones go in, and only then is
// the window selected at its play second. Adding without removing first would mix the old list
// with the new. Without force, a window the bar already shows is left as it is.
void PagePlaybackNew::ShowCellTimeline(int index, bool force)
{
    TimeControlBar* timeline = m_ui->timebar;
    if (!force && timeline->GetCurWnd() == index)
        return;
    timeline->RemoveWnd(index);
    QVector<RecordSegment> segments;
    if (m_recordGrid->GetRecordSegments(index, &segments) != CELL_OK || segments.isEmpty()) {
        timeline->RemoveWnd(index);
        timeline->SelectWnd(index, 0);
        return;
    }
    TimeSegments list;
    // The clamp keeps the index inside the three-colour array: kind 7 takes colours[2], kind -1
    // takes colours[0].
    for (const RecordSegment& segment : qAsConst(segments))
        list << TimeSegment{segment.begin, segment.end, m_state.colours[qBound(0, segment.kind, 2)]};
    timeline->AddSegments(index, list);
    CJXTime time;
    // A window that has no play time yet is placed at second 0, the start of the record day.
    const int second = m_recordGrid->GetPlayTime(index, &time) == CELL_OK && !time.IsEmpty()
                           ? PlaybackPageRules::SecondOfDay(m_state.dayStart, time)
                           : 0;
    timeline->SelectWnd(index, second);
    // a window shown again keeps its place; its new list is drawn at once
    timeline->SetCurTime(index, second);
    timeline->Refresh();
}

// Resets the timeline, file list and speed label to fixed empty values without asking the grid;
// only the play buttons are still derived from the state it reports.
void PagePlaybackNew::OnSelCellClosed(int index)
{
    m_ui->comboRecType->setEnabled(false);
    m_ui->btnOpenSmart->setEnabled(false);
    m_ui->timebar->RemoveWnd(index);
    m_ui->timebar->SelectWnd(index, 0);
    m_ui->treeViewVideo->SetRecordFiles(nullptr, QString());
    UpdatePlayButtons(index);
    ShowSpeed(1);
    UpdateSmartControls();
    EnableControls(RecordBar, false);
}

void PagePlaybackNew::OnRecordFileActivated(const QString& uri)
{
    if (m_recordGrid->PlayFile(uri) != CELL_OK)
        return;
    m_recordGrid->Resume(m_recordGrid->GetSelectedIndex());
    UpdatePlayButtons(m_recordGrid->GetSelectedIndex());
}

// A negative index stands for the selected window, which is how the sync switches and a
// synchronous seek call it. A state that cannot be read counts as closed. The direction starts at
// 1, forward, because the result of GetPlayMode is not checked.
void PagePlaybackNew::UpdatePlayButtons(int index)
{
    const int which = index < 0 ? m_recordGrid->GetSelectedIndex() : index;
    int state = PLAY_STATE_CLOSED;
    if (m_recordGrid->GetPlayState(which, &state) != CELL_OK)
        state = PLAY_STATE_CLOSED;
    int direction = 1;
    m_recordGrid->GetPlayMode(which, &direction);
    const PlaybackPageRules::PlayButtons buttons = PlaybackPageRules::ButtonsFor(state, direction);
    m_ui->btnPlay->setVisible(buttons.play);
    m_ui->btnPause->setVisible(buttons.pause);
    m_ui->btnBackPlay->setVisible(buttons.backPlay);
    m_ui->btnBackPause->setVisible(buttons.backPause);
}

void PagePlaybackNew::ShowSpeed(int speed)
{
    m_ui->labPlaySpeed->setText(PlaybackPageRules::SpeedText(speed));
}

// The buttons are switched before the player is called, and UpdatePlayButtons then sets them from
// the state the grid reports, so a refused play does not leave a pause button standing. Direction
// 1 uses the forward pair, any other value the backward pair.
void PagePlaybackNew::Play(int direction)
{
    (direction == 1 ? m_ui->btnPlay : m_ui->btnBackPlay)->hide();
    (direction == 1 ? m_ui->btnPause : m_ui->btnBackPause)->show();
    const int index = m_recordGrid->GetSelectedIndex();
    m_recordGrid->Play(index, direction);
    int speed = 1;
    if (m_recordGrid->GetPlaySpeed(index, &speed) == CELL_OK)
        ShowSpeed(speed);
    UpdatePlayButtons(index);
}

// Unlike Play, this changes the buttons only after the grid has accepted the call, and only the
// pair of the given direction.
void PagePlaybackNew::Pause(int direction)
{
    if (m_recordGrid->Pause(m_recordGrid->GetSelectedIndex()) != CELL_OK)
        return;
    (direction == 1 ? m_ui->btnPlay : m_ui->btnBackPlay)->show();
    (direction == 1 ? m_ui->btnPause : m_ui->btnBackPause)->hide();
}

void PagePlaybackNew::OnStopClicked()
{
    if (m_state.syncOn)
        m_recordGrid->CloseAllCells();
    else
        m_recordGrid->CloseSelectedCell();
}

void PagePlaybackNew::OnNextFrameClicked()
{
    if (m_recordGrid->NextFrame(m_recordGrid->GetSelectedIndex()) != CELL_OK)
        return;
    m_ui->btnPlay->show();
    m_ui->btnPause->hide();
}

void PagePlaybackNew::OnPrevFrameClicked()
{
    if (m_recordGrid->PrevFrame(m_recordGrid->GetSelectedIndex()) != CELL_OK)
        return;
    m_ui->btnPlay->show();
    m_ui->btnPause->hide();
}

void PagePlaybackNew::OnFasterClicked()
{
    int speed = 1;
    if (m_recordGrid->GetPlaySpeed(m_recordGrid->GetSelectedIndex(), &speed) != CELL_OK)
        return;
    // An unchanged value means the rules offer no faster step; the player is then left alone.
    const int faster = PlaybackPageRules::FasterSpeed(speed);
    if (faster != speed)
        SetPlaySpeedAsync(m_recordGrid->GetSelectedIndex(), faster);
}

void PagePlaybackNew::OnSlowerClicked()
{
    int speed = 1;
    if (m_recordGrid->GetPlaySpeed(m_recordGrid->GetSelectedIndex(), &speed) != CELL_OK)
        return;
    const int slower = PlaybackPageRules::SlowerSpeed(speed);
    if (slower != speed)
        SetPlaySpeedAsync(m_recordGrid->GetSelectedIndex(), slower);
}

void PagePlaybackNew::SetPlaySpeedAsync(int index, int speed)
{
    // our players take a speed at once and belong to the GUI thread: no task needed
    if (m_recordGrid->SetPlaySpeed(index, speed) != CELL_OK)
        return;
    // The label follows only an accepted speed, so after a refusal it still shows the old one.
    ShowSpeed(speed);
    UpdatePlayButtons(index);
}

// The window index and the sync flag are read now and travel with the request, so a selection
// changed while the seek waits does not redirect it to another window.
void PagePlaybackNew::PushSeek(const CJXTime& time)
{
    m_seek->PushSeek(m_recordGrid->GetSelectedIndex(), time, m_state.syncOn ? 1 : 0);
}

void PagePlaybackNew::OnBackward30sClicked()
{
    PushSeek(PlaybackPageRules::JumpBackward(SelectedPlayTime()));
}

void PagePlaybackNew::OnForward30sClicked()
{
    PushSeek(PlaybackPageRules::JumpForward(SelectedPlayTime()));
}

void PagePlaybackNew::OnLocateClicked()
{
    const QTime at = m_ui->timeEdit->time();
    // The time of day becomes whole seconds: 01:02:03 is 3723000 ms, so second 3723 of the day.
    PushSeek(SecondsToDayTime(at.msecsSinceStartOfDay() / 1000));
}

void PagePlaybackNew::OnTimeSelected(int seconds, bool inside)
{
    if (!inside)
        return;
    PushSeek(SecondsToDayTime(seconds));
}

// The lambda copies the request because the worker goes on without waiting for the GUI thread. The
// 0 therefore says that the seek was queued, not that it was done. With the page as context
// object, Qt drops the queued call if the page is destroyed first.
int PagePlaybackNew::SeekTo(const SEEK_TIME& request)
{
    // called on the seek worker: the grid is the GUI thread's
    QMetaObject::invokeMethod(
        this, [this, request] { ApplySeek(request.index, request.time, request.sync != 0); },
        Qt::QueuedConnection);
    return 0;
}

void PagePlaybackNew::ApplySeek(int index, const CJXTime& time, bool sync)
{
    // In synchronous play -1 addresses the windows together in the grid calls, while
    // UpdatePlayButtons reads the same -1 as the selected window.
    const int window = sync ? -1 : index;
    m_recordGrid->SeekTo(window, time);
    m_recordGrid->Resume(window);
    UpdatePlayButtons(window);
}

void PagePlaybackNew::OnSyncClicked()
{
    if (m_state.syncOn)
        return;
    // The limit itself is allowed: with a maxSyncNum of 4, four working windows may be
    // synchronised and a fifth makes the page refuse with a notice.
    if (m_recordGrid->GetWorkingCount() > m_state.maxSyncNum) {
        ZODUD::NotifierManager::instance().notify(
            Tr("K4711_Fail"), Tr("K8611_SyncSupportMax").arg(QString::number(m_state.maxSyncNum)), 1,
            QStringLiteral("#"));
        UpdatePlayButtons(-1);
        return;
    }
    CJXTime time;
    if (m_recordGrid->GetPlayTime(m_recordGrid->GetSelectedIndex(), &time) == CELL_OK)
        m_recordGrid->SetSyncPlay(time, true);
    UpdatePlayButtons(-1);
    // From here on stop closes all windows, seeks carry the sync flag and the poll no longer
    // checks for stalls.
    m_state.syncOn = true;
    m_ui->btnNextFR->setEnabled(false);
    m_ui->btnAsync->show();
    m_ui->btnSync->hide();
}

void PagePlaybackNew::OnAsyncClicked()
{
    if (!m_state.syncOn)
        return;
    const int rc = m_recordGrid->SetSyncPlay(std::nullopt, false);
    UpdatePlayButtons(-1);
    // If the grid refuses to leave synchronous play, syncOn and both buttons stay as they are, so
    // the page keeps matching the grid and the user can try again.
    if (rc != CELL_OK)
        return;
    m_state.syncOn = false;
    // with the bar disabled (no working window) a lone next-frame button would step nothing
    m_ui->btnNextFR->setEnabled(m_ui->btnPlay->isEnabled());
    m_ui->btnAsync->hide();
    m_ui->btnSync->show();
}

// One pass over all windows. The timeline and the focus rule concern the selected window alone,
// while the refresh and the stall check can reach the others too. Nothing is touched while a
// search or filter is running.
void PagePlaybackNew::OnPlayTimer()
{
    if (m_state.busy)
        return;
    const int selected = m_recordGrid->GetSelectedIndex();
    for (int index = 0; index < m_state.maxWndNum; ++index) {
        int state = PLAY_STATE_CLOSED;
        if (m_recordGrid->GetPlayState(index, &state) != CELL_OK)
            state = PLAY_STATE_CLOSED;
        if (state == PLAY_STATE_CLOSED || state == 3)
            continue;
        // A paused or stepping window is refreshed on each poll, before its time is read.
        if (state == PLAY_STATE_PAUSED || state == PLAY_STATE_STEPPING)
            m_recordGrid->Refresh(index);
        CJXTime time;
        // Without a time there is no second to show or compare, so the rest of the pass is skipped
        // for this window.
        if (m_recordGrid->GetPlayTime(index, &time) != CELL_OK || time.IsEmpty())
            continue;
        const int second = PlaybackPageRules::SecondOfDay(m_state.dayStart, time);
        if (index == selected) {
            const bool filtered = m_state.recordTypeMode != PlaybackPageState::kAllRecords;
            // Both ends of a period belong to it: with a period from 100 to 200, seconds 100 and
            // 200 are inside and 201 is not. With no periods the result stays false.
            bool inPeriod = false;
            if (filtered)
                for (const RecordSegment& period : qAsConst(m_state.periods))
                    inPeriod = inPeriod || (period.begin <= second && second <= period.end);
            // While a seek is pending the player still reports the old position; writing it here
            // would pull the bar back from the place the user chose.
            if (!m_seek->IsSeeking())
                m_ui->timebar->SetCurTime(index, second);
            if (filtered)
                ApplyFocusRule(index, second, state, inPeriod);
        }
        // The stall check is left out in synchronous play and under a record type filter, where
        // ApplyFocusRule handles the selected window instead.
        if (!m_state.syncOn && m_state.recordTypeMode == PlaybackPageState::kAllRecords &&
            m_ui->btnPause->isVisible())
            m_recordGrid->CheckStall(index, second);
    }
}
