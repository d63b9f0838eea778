// The smart bar of the playback page: a record type or an area drawn on the picture searched on the
// device for the selected window's day, the result narrowed to humans, vehicles and bicycles, and the
// focus-video rule that plays the window inside the found periods at one speed and outside at another.
#include "playback/PagePlaybackNew.h"

#include "playback/rules/FocusVideoRule.h"
#include "playback/seek/TimeSeekThread.h"
#include "ui_PagePlaybackNew.h"

#include "cell/panel/CellState.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/PlaybackState.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/CellResult.h"

#include "Plimsa/BusyLoading.h"

namespace {
// Item data role under which the record type combo keeps each entry's numeric value.
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kGraphEnd = 1;
constexpr int kFirstTargetType = 401;
constexpr int kLastTargetType = 405;
// The three target flags are distinct powers of two, so they can be added into one mask without
// overlapping.
constexpr int kHuman = 1;
constexpr int kVehicle = 2;
constexpr int kBicycle = 4;
} // namespace

// Reads the selected window's periods again and redraws them on the time line. The list is kept in
// m_state.periods because ApplyFocusRule decides from it at each call, so this also changes where
// the focus rule slows, speeds up or jumps. byType picks the grid query and flags is the target
// mask, 0 when no target is chosen.
void PagePlaybackNew::ShowFilterPeriods(bool byType, int flags)
{
    const int index = m_recordGrid->GetSelectedIndex();
    m_state.periods.clear();
    if (byType)
        m_recordGrid->GetRecordPeriodsByType(index, flags, &m_state.periods);
    else
        m_recordGrid->GetRecordPeriods(index, flags, &m_state.periods);
    // The kind picks the colour and is clamped to the three entries used here: kind 1 takes
    // colours[1], kind 7 takes colours[2] and kind -1 takes colours[0].
    TimeSegments list;
    for (const RecordSegment& period : qAsConst(m_state.periods))
        list << TimeSegment{period.begin, period.end, m_state.colours[qBound(0, period.kind, 2)]};
    TimeControlBar* timeline = m_ui->timebar;
    // Bands in colours[2] from an earlier filter go first, or a narrower choice would still show
    // periods it no longer holds.
    timeline->RemoveSegments(index, m_state.colours[2]);
    timeline->AddSegments(index, list);
    timeline->Refresh();
}

// The seek runs from the event loop, after the calling handler has finished its control updates.
// The window index is fixed now, so a later change of selection doesn't redirect it, while
// dayStart is read when the seek runs. With the page as context object, a call still queued when
// the page is destroyed is dropped.
void PagePlaybackNew::QueueSeekToDayStart(int index)
{
    // after a search the window starts over at the day's beginning
    QMetaObject::invokeMethod(
        this, [this, index] { ApplySeek(index, m_state.dayStart, false); }, Qt::QueuedConnection);
}

// Starts a record type search in the selected window, or leaves the result mode when all records
// are chosen. The window is paused for the search, and OnRecordTypeSearchReturn plays it on.
void PagePlaybackNew::OnRecordTypeChanged()
{
    const int value = m_ui->comboRecType->currentData(kValueRole).toInt();
    if (value == PlaybackPageState::kAllRecords) {
        OnExitResultClicked();
        return;
    }
    const int index = m_recordGrid->GetSelectedIndex();
    if (!m_recordGrid->IsCellWorking(index))
        return;
    m_recordGrid->Pause(index);
    m_recordGrid->EnlargeCell(index, true);
    m_ui->btnOpenSmart->setEnabled(false);
    m_state.busy = true;
    // the cell runs the device's search in its own task and reports through sigGraphSearchDone
    if (m_recordGrid->SetGraphMode(index, value) != CELL_OK) {
        // A refused search takes the same way back as a finished one, so play and the controls are
        // restored without waiting for a signal.
        m_state.busy = false;
        OnRecordTypeSearchReturn(value, CELL_ERR_FAILED);
        return;
    }
    // Noted after the cell has accepted the search, so a refusal leaves nothing pending for
    // OnGraphSearchDone.
    m_pendingSearch = value;
    m_busy = ZODUD::BusyLoading::animate(this);
}

// Common end of both searches; the pending value tells which one was running.
void PagePlaybackNew::OnGraphSearchDone(int index, int result)
{
    const int pending = m_pendingSearch;
    // The value is taken and reset before the checks, so a repeated report finds 0 and changes no
    // controls. The busy indicator goes down even when the selection has moved to another window
    // and the result is not shown.
    m_pendingSearch = 0;
    StopBusy();
    if (index != m_recordGrid->GetSelectedIndex() || pending == 0)
        return;
    if (pending == PlaybackPageState::kSmartResult)
        OnSmartSearchReturn(result);
    else
        OnRecordTypeSearchReturn(pending, result);
}

void PagePlaybackNew::OnRecordTypeSearchReturn(int value, int result)
{
    Play(1);
    ShowFilterPeriods(false, 0);
    // The casts give the braced list a single element type; with mixed button and label pointers
    // the loop could not deduce one.
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->btnFaster), static_cast<QWidget*>(m_ui->btnSlower),
          static_cast<QWidget*>(m_ui->btnBackPlay), static_cast<QWidget*>(m_ui->labPlaySpeed)})
        control->setEnabled(false);
    UpdateRecordTypeControls(value);
    QueueSeekToDayStart(m_recordGrid->GetSelectedIndex());
    m_state.busy = false;
}

// Enters area drawing on the enlarged window. The record type combo is locked meanwhile, so the
// two kinds of search can't be started over each other.
void PagePlaybackNew::OnOpenSmartClicked()
{
    const int index = m_recordGrid->GetSelectedIndex();
    if (!m_recordGrid->IsCellWorking(index)) {
        // The click has already toggled the button, so it is put back when there is nothing to
        // search in.
        m_ui->btnOpenSmart->setChecked(false);
        return;
    }
    m_ui->comboRecType->setEnabled(false);
    m_recordGrid->EnlargeCell(index, true);
    m_recordGrid->EnterAreaMode();
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->btnFaster), static_cast<QWidget*>(m_ui->btnSlower),
          static_cast<QWidget*>(m_ui->btnBackPlay), static_cast<QWidget*>(m_ui->labPlaySpeed),
          static_cast<QWidget*>(m_ui->btnCloseAll), static_cast<QWidget*>(m_ui->btnSelectView),
          static_cast<QWidget*>(m_ui->btnSnapshotAll), static_cast<QWidget*>(m_ui->btnOpenSmart)})
        control->setEnabled(false);
    for (QWidget* control :
         {m_ui->btnFullArea, m_ui->btnClearArea, m_ui->btnSmartSearch, m_ui->btnExitResult})
        control->setEnabled(true);
    Play(1);
}

void PagePlaybackNew::OnFullAreaClicked()
{
    m_recordGrid->DrawFullArea();
}

// Searches the drawn area. kSmartResult serves both as the graph mode given to the cell and as the
// pending mark by which OnGraphSearchDone finds the way to OnSmartSearchReturn.
void PagePlaybackNew::OnSmartSearchClicked()
{
    const int index = m_recordGrid->GetSelectedIndex();
    if (!m_recordGrid->IsCellWorking(index))
        return;
    m_recordGrid->Pause(index);
    m_state.busy = true;
    if (m_recordGrid->SetGraphMode(index, PlaybackPageState::kSmartResult) != CELL_OK) {
        OnSmartSearchReturn(CELL_ERR_FAILED);
        return;
    }
    m_pendingSearch = PlaybackPageState::kSmartResult;
    m_busy = ZODUD::BusyLoading::animate(this);
}

void PagePlaybackNew::OnSmartSearchReturn(int)
{
    m_recordGrid->StopDrawGraph();
    ShowFilterPeriods(true, 0);
    // The mode is set directly, not through UpdateRecordTypeControls: that method treats
    // kSmartResult as plain and would disable the target buttons and the exit button needed here.
    // OnTargetFilterClicked reads the mode to choose its query.
    m_state.recordTypeMode = PlaybackPageState::kSmartResult;
    for (QWidget* target : {m_ui->btnHuman, m_ui->btnVehicle, m_ui->btnBicycle})
        target->setEnabled(true);
    QueueSeekToDayStart(m_recordGrid->GetSelectedIndex());
    m_state.busy = false;
}

// Builds the mask from the checked buttons and redraws. Human and bicycle checked give 1 + 4 = 5;
// none checked gives 0, the value used when the result is first shown, so unchecking all brings
// back the unfiltered list.
void PagePlaybackNew::OnTargetFilterClicked()
{
    const int flags = (m_ui->btnHuman->isChecked() ? kHuman : 0) +
                      (m_ui->btnVehicle->isChecked() ? kVehicle : 0) +
                      (m_ui->btnBicycle->isChecked() ? kBicycle : 0);
    ShowFilterPeriods(m_state.recordTypeMode == PlaybackPageState::kSmartResult, flags);
}

// Leaves a record type or smart result and returns the window to plain playback. It also runs for
// an idle window, where the speed is left alone and the bar is disabled.
void PagePlaybackNew::OnExitResultClicked()
{
    const int index = m_recordGrid->GetSelectedIndex();
    const bool working = m_recordGrid->IsCellWorking(index);
    {
        // Without the blocker, going back to the first entry would emit the combo's change signal
        // in the middle of this reset.
        const QSignalBlocker blocker(m_ui->comboRecType);
        m_ui->comboRecType->setCurrentIndex(0);
    }
    m_recordGrid->EnlargeCell(index, false);
    m_recordGrid->SetGraphMode(index, kGraphEnd);
    m_ui->timebar->RemoveSegments(index, m_state.colours[2]);
    m_ui->timebar->Refresh();
    m_state.periods.clear();
    // as when a window is chosen: the filters ask the device, so a recorder's windows offer none
    const bool filters = working && m_state.searchSource == 1;
    m_ui->comboRecType->setEnabled(filters);
    m_ui->btnOpenSmart->setEnabled(filters);
    m_ui->btnSelectView->setEnabled(true);
    if (working)
        SetPlaySpeedAsync(index, 1);
    // The order matters: the plain branch enables the speed and back-play buttons whatever the
    // window does, and EnableControls then has the last word according to whether it is working.
    UpdateRecordTypeControls(PlaybackPageState::kAllRecords);
    EnableControls(RecordBar, working);
}

// Sets the buttons for a mode and records it. Plain modes get the normal transport back and lose
// the area tools; a record type locks transport and layout and leaves the exit button as the way
// out.
void PagePlaybackNew::UpdateRecordTypeControls(int mode)
{
    const bool plain = mode == PlaybackPageState::kAllRecords || mode == PlaybackPageState::kSmartResult;
    if (plain) {
        for (QPushButton* target : {m_ui->btnHuman, m_ui->btnVehicle, m_ui->btnBicycle}) {
            target->setChecked(false);
            target->setEnabled(false);
        }
        for (QWidget* control :
             {static_cast<QWidget*>(m_ui->btnSelectView), static_cast<QWidget*>(m_ui->btnFaster),
              static_cast<QWidget*>(m_ui->btnSlower), static_cast<QWidget*>(m_ui->btnBackPlay),
              static_cast<QWidget*>(m_ui->labPlaySpeed)})
            control->setEnabled(true);
        for (QWidget* control :
             {m_ui->btnFullArea, m_ui->btnClearArea, m_ui->btnSmartSearch, m_ui->btnExitResult})
            control->setEnabled(false);
        m_ui->btnOpenSmart->setChecked(false);
        m_ui->btnCloseAll->setEnabled(true);
        // Depends on the whole grid, not on the selected window, as a snapshot of all needs just
        // one working cell.
        m_ui->btnSnapshotAll->setEnabled(m_recordGrid->IsAnyCellWorking());
    } else {
        // Target buttons are offered for types 401 to 405, both ends included: 403 enables them,
        // 406 does not.
        const bool targets = mode >= kFirstTargetType && mode <= kLastTargetType;
        for (QPushButton* target : {m_ui->btnHuman, m_ui->btnVehicle, m_ui->btnBicycle})
            target->setEnabled(targets);
        m_ui->btnExitResult->setEnabled(true);
        for (QWidget* control :
             {static_cast<QWidget*>(m_ui->btnCloseAll), static_cast<QWidget*>(m_ui->btnSelectView),
              static_cast<QWidget*>(m_ui->btnSnapshotAll), static_cast<QWidget*>(m_ui->btnFaster),
              static_cast<QWidget*>(m_ui->btnSlower), static_cast<QWidget*>(m_ui->btnBackPlay),
              static_cast<QWidget*>(m_ui->labPlaySpeed), static_cast<QWidget*>(m_ui->btnOpenSmart)})
            control->setEnabled(false);
    }
    m_state.recordTypeMode = mode;
}

// Brings the smart bar in line with the current mode without changing that mode. While a result is
// shown or the grid's graph is active, exit is the one smart button left enabled; otherwise the
// buttons for the whole grid come back.
void PagePlaybackNew::UpdateSmartControls()
{
    if (m_state.recordTypeMode != PlaybackPageState::kAllRecords || m_recordGrid->IsGraphActive()) {
        for (QPushButton* target : {m_ui->btnHuman, m_ui->btnVehicle, m_ui->btnBicycle}) {
            target->setChecked(false);
            target->setEnabled(false);
        }
        for (QWidget* control : {m_ui->btnFullArea, m_ui->btnClearArea, m_ui->btnSmartSearch})
            control->setEnabled(false);
        m_ui->btnExitResult->setEnabled(true);
        m_ui->btnOpenSmart->setChecked(false);
        m_ui->btnOpenSmart->setEnabled(false);
        return;
    }
    m_ui->btnCloseAll->setEnabled(true);
    m_ui->btnSelectView->setEnabled(true);
    m_ui->btnSnapshotAll->setEnabled(m_recordGrid->IsAnyCellWorking());
}

// Collects the window's state, lets FocusVideoRule decide and carries out the answer. The rule
// itself touches neither grid nor widgets, so each effect on them is applied here: pause, resume,
// speed, then the jump.
void PagePlaybackNew::ApplyFocusRule(int index, int seconds, int state, bool inPeriod)
{
    FocusVideoRule::Input input;
    input.seconds = seconds;
    input.state = state;
    input.inPeriod = inPeriod;
    input.pauseShown = m_ui->btnPause->isVisible();
    input.skipNonFocus = m_state.skipNonFocus;
    input.concernedSpeed = m_state.concernedSpeed;
    input.nonConcernedSpeed = m_state.nonConcernedSpeed;
    int speed = 1;
    // When the speed can't be read the rule gets 1 together with speedRead false, so it can tell a
    // real 1 from the fallback.
    input.speedRead = m_recordGrid->GetPlaySpeed(index, &speed) == CELL_OK;
    input.speed = input.speedRead ? speed : 1;
    const FocusVideoRule::Action action = FocusVideoRule::Decide(input, m_state.periods);
    if (action.pause)
        m_recordGrid->Pause(index);
    if (action.resume)
        m_recordGrid->Resume(index);
    // A speed of 0 means leave it as it is.
    if (action.speed != 0)
        SetSpeedAndLabel(index, action.speed);
    if (action.jumpMode != FocusVideoRule::JumpNone)
        JumpToPeriod(action.jumpMode, index, action.jumpSeconds);
}

// In mode next, second 3600 with the next period beginning at 4000 moves to 4000; in the other
// mode 3600 itself is the target.
void PagePlaybackNew::JumpToPeriod(int mode, int index, int seconds)
{
    const int target = mode == FocusVideoRule::JumpNext
                           ? FocusVideoRule::NextPeriodStart(m_state.periods, seconds)
                           : seconds;
    // A negative target means no period follows, and the window stays where it is.
    if (target < 0)
        return;
    // at once, as the seek worker's handler seeks: the window plays on from there
    ApplySeek(index, SecondsToDayTime(target), false);
    // The cursor takes the second of the day, while the seek above needs it converted to a full
    // time on the searched day.
    m_ui->timebar->SetCurTime(index, target);
}

// The label follows the cell's answer, so a refused speed is never shown as the current one.
void PagePlaybackNew::SetSpeedAndLabel(int index, int speed)
{
    if (m_recordGrid->SetPlaySpeed(index, speed) == CELL_OK)
        ShowSpeed(speed);
}
