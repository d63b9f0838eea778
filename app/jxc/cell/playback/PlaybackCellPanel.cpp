/*
 * Spreads recordings over a grid of playback cells and steers them singly or in step. An operation
 * goes to the cell at its index or, where TaskPath says so, to the player task m_task that the
 * cells were given; the cells then store the new state without a player call of their own.
 * SetSyncPlay turns playing in step on and off in m_syncPlay. In the other direction the cells and
 * the menu report through OnCellRequest, which turns playback codes into signals. While m_drawing
 * is set, a drawn search is open, and clicks, double clicks and parts of the menu are held back.
 */
#include "cell/playback/PlaybackCellPanel.h"

#include "cell/panel/CellPanelMenu.h"
#include "cell/panel/PanelShared.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCell.h"
#include "cell/playback/PlaybackMenuCtrl.h"
#include "cell/playback/PlaybackRequests.h"
#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QEvent>

namespace {
constexpr int kForwards = 1;
constexpr int kFrameMs = 40; // one picture at 25 frames a second

using SharedPlaybackMenu = PanelShared<PlaybackMenuCtrl>;

void AcquireMenuCtrl()
{
    const bool first = SharedPlaybackMenu::Count() == 0;
    PlaybackMenuCtrl* menu = SharedPlaybackMenu::Acquire();
    if (first)
        menu->BuildMenu();
}

// The last panel's release deletes the shared controller.
void ReleaseMenuCtrl()
{
    SharedPlaybackMenu::Release();
}
} // namespace

// The task has to exist before the first cell is set up, because InitCell hands m_task to the
// cell.
PlaybackCellPanel::PlaybackCellPanel(int windowCount, QWidget* host) : CellPanel(host)
{
    Setup();
    m_windowCount = windowCount;
    JXPlayerTaskCreate(&m_task, windowCount);
}

void PlaybackCellPanel::Setup()
{
    AcquireMenuCtrl();
    BuildPanelMenu();
    // menus come only from PopupCellMenu
    setContextMenuPolicy(Qt::NoContextMenu);
}

void PlaybackCellPanel::BuildPanelMenu()
{
    m_menu = new VideoPanelMenu(this);
    m_menu->SetRequestCallback(
        [this](unsigned code, const QVariant& argument) { return OnCellRequest(code, argument); });
    connect(m_menu, &VideoPanelMenu::sigSnapshotAll, this, &PlaybackCellPanel::OnSnapshotAll);
    BindPanelMenu(m_menu);
}

PlaybackCellPanel::~PlaybackCellPanel()
{
    ReleaseMenuCtrl();
    // the cells (and their players) go with the base; players still in the task leave it
    if (m_task)
        JXPlayerTaskDelete(m_task);
    m_task = nullptr;
}

Cell* PlaybackCellPanel::CreateCell()
{
    return new PlaybackCell(this);
}

// The cell is bound to the requests and given the player task before the base does its part of the
// setup. The index is read when a search ends, not when the signal is connected, so the signal
// carries the index the cell has at that moment.
void PlaybackCellPanel::InitCell(Cell* cell, int index)
{
    BindRequests(cell);
    if (auto* playback = qobject_cast<PlaybackCell*>(cell)) {
        playback->SetPlayerTask(m_task);
        connect(playback, &PlaybackCell::sigGraphSearched, this,
                [this, playback](int result) { emit sigGraphSearchDone(playback->GetIndex(), result); });
    }
    CellPanel::InitCell(cell, index);
}

int PlaybackCellPanel::GetPageLabelOffset() const
{
    return kPageLabelOffset;
}

PlaybackCell* PlaybackCellPanel::PlaybackCellAt(int index)
{
    return qobject_cast<PlaybackCell*>(GetCellByIndex(index));
}

// Both limits count: with a window count of 4 and 9 cells it visits 0 to 3, and with fewer cells
// than windows it stops at the last cell. Closed cells are visited too; the Store calls of
// PlaybackCell refuse them.
template <class Action> void PlaybackCellPanel::ForEachCell(Action action)
{
    for (int i = 0; i < m_windowCount && i < GetCellCount(); ++i) {
        if (PlaybackCell* cell = PlaybackCellAt(i))
            action(cell);
    }
}

// Applies a stored change to the one cell at index, or to the whole row when TaskPath holds for
// that index.
template <class Action> void PlaybackCellPanel::Store(int index, Action action)
{
    if (!TaskPath(index)) {
        if (PlaybackCell* cell = PlaybackCellAt(index))
            action(cell);
        return;
    }
    ForEachCell(action);
}

// --- opening ---

void PlaybackCellPanel::PlayRecords(const QVector<CellPlaybackParam>& records)
{
    // Record i goes to cell i; records from kMaxRecords on are not started. The cells open their
    // recordings in tasks, so the loop does not wait for one to open before it turns to the next.
    UpdatePageInfo(records.size());
    for (int i = 0; i < records.size() && i < kMaxRecords; ++i) {
        if (PlaybackCell* cell = qobject_cast<PlaybackCell*>(GetCellByIndex(i, true)))
            cell->SetPlaybackParam(records[i]);
    }
    SelectCell(0);
}

// --- reading ---

int PlaybackCellPanel::GetRecordSegments(int index, RecordTimePeriods* out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetRecordSegments(out) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetRecordPeriods(int index, int filter, RecordTimePeriods* out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetRecordPeriods(filter, out) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetRecordPeriodsByType(int index, int filter, RecordTimePeriods* out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetRecordPeriodsByType(filter, out) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetPlayMode(int index, int* mode)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlayMode(mode) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetPlaySpeed(int index, int* speed)
{
    if (TaskPath(index)) {
        JXPLAYERTASK task = m_task;
        // a speed the task could not tell is a failure, not a success with no speed in it
        return speed && JXPlayerTaskGetSpeed(&task, speed) == 0 ? CELL_OK : CELL_ERR_FAILED;
    }
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlaySpeed(speed) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetPlayState(int index, int* state)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlayState(state) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetPlayTime(int index, CJXTime* time)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlayTime(time) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetPlayFileDesc(int index, PlaybackSource* source)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlayFileDesc(source) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::GetWorkingCellCount() const
{
    int working = 0;
    for (int i = 0; i < m_windowCount && i < GetCellCount(); ++i) {
        if (IsCellWorking(i))
            ++working;
    }
    return working;
}

int PlaybackCellPanel::IsCellPlaying(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->IsPlaying() : CELL_ERR_FAILED;
}

// --- playing, alone or in step ---

int PlaybackCellPanel::Pause(int index)
{
    // The start value counts when the state cannot be read: the call then goes on and fails
    // further down if there is no cell. A cell that is already paused is answered with a failure
    // and its player is left alone.
    int state = PLAY_STATE_CLOSED;
    if (GetPlayState(index, &state) == CELL_OK && state == PLAY_STATE_PAUSED)
        return CELL_ERR_FAILED;
    if (!TaskPath(index)) {
        PlaybackCell* cell = PlaybackCellAt(index);
        return cell ? cell->Pause() : CELL_ERR_FAILED;
    }
    const int rc = JXPlayerTaskPause(m_task);
    if (rc != 0)
        return rc;
    ForEachCell([](PlaybackCell* cell) { cell->StorePlayState(PLAY_STATE_PAUSED); });
    return CELL_OK;
}

int PlaybackCellPanel::Resume(int index)
{
    if (!TaskPath(index)) {
        PlaybackCell* cell = PlaybackCellAt(index);
        return cell ? cell->Resume() : CELL_ERR_FAILED;
    }
    const int rc = JXPlayerTaskResume(m_task);
    if (rc == 0)
        ForEachCell([](PlaybackCell* cell) { cell->StorePlayState(PLAY_STATE_PLAYING); });
    return rc;
}

int PlaybackCellPanel::SetPlayMode(int index, int mode)
{
    if (!TaskPath(index)) {
        PlaybackCell* cell = PlaybackCellAt(index);
        return cell ? cell->SetPlayMode(mode) : CELL_ERR_FAILED;
    }
    int rc = JXPlayerTaskSetPlayBackMode(m_task, mode);
    // every cell is marked playing: the players that were paused play too, as a single cell's change of
    // direction does
    if (rc == 0)
        rc = JXPlayerTaskResume(m_task);
    if (rc != 0)
        return rc;
    ForEachCell([mode](PlaybackCell* cell) {
        cell->StorePlayMode(mode);
        cell->StorePlayState(PLAY_STATE_PLAYING);
    });
    return CELL_OK;
}

int PlaybackCellPanel::Play(int index, int direction)
{
    const int rc = SetPlayMode(index, direction);
    return rc == CELL_OK ? Resume(index) : rc;
}

// Goes back one picture by seeking, in place of a player step: a position of 10000 ms becomes 9960
// ms. The time is read before the pause, and the result of Pause is ignored since it reports a
// failure for a cell that is paused already. An empty time has nothing to count back from and is
// refused.
int PlaybackCellPanel::PrevFrame(int index)
{
    CJXTime time;
    if (GetPlayTime(index, &time) != CELL_OK || time.IsEmpty())
        return CELL_ERR_FAILED;
    time.AddMS(-kFrameMs);
    Pause(index);
    return SeekTime(index, time);
}

// Even in step this needs a real cell, because that cell's direction and state decide what follows
// for the task. A negative index fails at once.
int PlaybackCellPanel::SetPlaySpeed(int index, int speed)
{
    PlaybackCell* cell = index >= 0 ? PlaybackCellAt(index) : nullptr;
    if (!cell)
        return CELL_ERR_FAILED;
    if (!m_syncPlay)
        return cell->SetPlaySpeed(speed);
    int rc = JXPlayerTaskSetSpeed(m_task, speed);
    if (rc != 0)
        return rc;
    Store(index, [speed](PlaybackCell* each) { each->StoreSpeed(speed); });
    // With a paused cell played forwards and speed 2, the task gets the speed, then direction 1,
    // then a pause, and the state read here is stored again, so the pause outlasts the change of
    // speed. Backwards, or below speed 1, the method is done once the speed is stored.
    int mode = kForwards;
    int state = PLAY_STATE_CLOSED;
    cell->GetPlayMode(&mode);
    cell->GetPlayState(&state);
    if (mode == kForwards && speed >= 1) {
        rc = JXPlayerTaskSetPlayBackMode(m_task, kForwards);
        if (rc != 0)
            return rc;
        Store(index, [](PlaybackCell* each) { each->StorePlayMode(kForwards); });
        if (state == PLAY_STATE_PAUSED || state == PLAY_STATE_STEPPING) {
            rc = JXPlayerTaskPause(m_task);
            if (rc != 0)
                return rc;
            Store(index, [state](PlaybackCell* each) { each->StorePlayState(state); });
        }
    }
    return CELL_OK;
}

// m_syncPlay changes only after the task has accepted the switch. The selected cell's direction is
// then set again, which also resumes playing; the result of that is returned, and a failure there
// does not undo the switch. Without a time an empty CJXTime goes to the task.
int PlaybackCellPanel::SetSyncPlay(std::optional<CJXTime> time, bool on)
{
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    if (!cell)
        return CELL_ERR_FAILED;
    const int rc = JXPlayerTaskSync(m_task, time.value_or(CJXTime()), on ? 1 : 0);
    if (rc != 0)
        return rc;
    m_syncPlay = on;
    int mode = kForwards;
    cell->GetPlayMode(&mode);
    return SetPlayMode(cell->GetIndex(), mode);
}

int PlaybackCellPanel::SeekTime(int index, const CJXTime& time)
{
    if (TaskPath(index))
        return JXPlayerTaskSync(m_task, time, 1);
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->SeekTime(time) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::StepFrame(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->StepFrame() : CELL_ERR_FAILED;
}

int PlaybackCellPanel::RefreshPicture(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->RefreshPicture() : CELL_ERR_FAILED;
}

int PlaybackCellPanel::CheckPlaybackStall(int index, int second)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->CheckPlaybackStall(second) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::SeekFile(const QString& uri)
{
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    return cell ? cell->SeekFile(uri) : CELL_ERR_FAILED;
}

void PlaybackCellPanel::DownloadSelected()
{
    if (auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell()))
        cell->DownloadRecord();
}

// Walks through all cells, not just the first m_windowCount, and passes over those that are not
// playing.
void PlaybackCellPanel::OnSnapshotAll()
{
    for (int i = 0; i < GetCellCount(); ++i) {
        PlaybackCell* cell = PlaybackCellAt(i);
        if (cell && cell->TestState(CELL_STATE_WORKING))
            cell->RunCellTaskAsync();
    }
}

// --- enlarging and the drawn-figure search ---

void PlaybackCellPanel::EnlargeCell(int index, bool enlarge)
{
    Cell* cell = index < 0 ? GetSelectedCell() : GetCellByIndex(index);
    if (!cell)
        return;
    // no flipping through the cells while a search is drawn, nor after it: the flip mode ends here
    LeaveFlipMode();
    // Flip mode has ended by now even if the cell already has the wanted size, in which case there
    // is nothing else to do.
    if (cell->TestState(CELL_STATE_MAXIMIZED) == enlarge)
        return;
    if (enlarge) {
        cell->ShowMaximized(size());
    } else {
        PlaceCell(cell);
        cell->lower();
        cell->SetState(CELL_STATE_MAXIMIZED, false);
    }
    cell->ShowCell(true);
}

void PlaybackCellPanel::BeginGraphSearch()
{
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    if (!cell)
        return;
    m_drawing = true;
    cell->BeginGraphSearch();
}

int PlaybackCellPanel::EnterAreaMode()
{
    // BeginGraphSearch gives no result, so a missing cell is caught here, before m_drawing is
    // touched.
    if (!qobject_cast<PlaybackCell*>(GetSelectedCell()))
        return CELL_ERR_FAILED;
    BeginGraphSearch();
    return StartDrawGraph(0);
}

int PlaybackCellPanel::StartDrawGraph(int flag)
{
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    return cell ? cell->StartDrawGraph(flag) : CELL_ERR_FAILED;
}

int PlaybackCellPanel::StopDrawGraph()
{
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    return cell ? cell->StopDrawGraph() : CELL_ERR_FAILED;
}

int PlaybackCellPanel::DrawFullArea()
{
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    return cell ? cell->DrawFullArea() : CELL_ERR_FAILED;
}

int PlaybackCellPanel::SetGraphMode(int index, int code)
{
    // Code 1 ends the search and frees the panel's clicks and menu; with any other code the search
    // is still open, so they stay held back.
    m_drawing = code != 1;
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->SetGraphMode(code) : CELL_ERR_FAILED;
}

// --- the cells' events and requests ---

void PlaybackCellPanel::PopupCellMenu(const QPoint& globalPos, bool working)
{
    // The menu controller is shared by the panels, so it is set for the selected cell again before
    // each popup. During a drawn search the three actions that reach beyond the drawing are
    // switched off after that update, so that the update cannot bring them back.
    PlaybackMenuCtrl* menuCtrl = SharedPlaybackMenu::Get();
    auto* cell = qobject_cast<PlaybackCell*>(GetSelectedCell());
    if (!menuCtrl || !cell)
        return;
    menuCtrl->UpdateForCell(cell->GetActionCtrl(), m_menu, working);
    if (m_drawing)
        menuCtrl->DisableActions(
            {VideoMenuCtrl::kMaximizeId, VideoMenuCtrl::kCloseAllId, VideoMenuCtrl::kSnapshotAllId});
    m_menu->popup(globalPos);
}

bool PlaybackCellPanel::OnCellEvent(QObject* watched, QEvent* event)
{
    // In a drawn search the method returns before OnCellDoubleClicked and the base are called, so
    // neither can act on the double click.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // a drawn search keeps its cell enlarged
        if (m_drawing)
            return true;
        OnCellDoubleClicked(static_cast<Cell*>(watched));
    }
    return CellPanel::OnCellEvent(watched, event);
}

void PlaybackCellPanel::OnCellClicked(Cell* cell, const QPoint& /*pos*/)
{
    if (cell && !m_drawing)
        emit sigCellClicked(cell->GetIndex());
}

void PlaybackCellPanel::OnCellDoubleClicked(Cell* cell)
{
    if (cell && !m_drawing)
        emit sigCellClicked(cell->GetIndex());
}

QVariant PlaybackCellPanel::OnCellRequest(unsigned code, const QVariant& argument)
{
    switch (code) {
    case PLAYBACK_REQ_SYSTEM_CONFIG:
        emit sigSystemConfig();
        return QVariant();
    case PLAYBACK_REQ_WORKING: {
        // Any cell may report that it plays; just the selected one is passed on, and a start
        // elsewhere in the grid sends no signal.
        const Cell* selected = GetSelectedCell();
        if (selected && selected->GetIndex() == argument.toInt())
            emit sigCellWorking(argument.toInt());
        return QVariant();
    }
    case PLAYBACK_REQ_REALTIME:
        emit sigPlayRealtime(argument.toInt());
        return QVariant();
    case PLAYBACK_REQ_FILE_DESC: {
        // The argument is the cell's index and the file address, in this order, as
        // PlaybackCell::OnPlayFileDesc sends them. Another count is refused before the values are
        // read, and a file change in an unselected cell is dropped.
        const QVariantList values = argument.toList();
        if (values.size() != 2)
            return CELL_ERR_FAILED;
        const Cell* selected = GetSelectedCell();
        if (selected && selected->GetIndex() == values.at(0).toInt())
            emit sigPlayFileDesc(values.at(1).toString());
        return QVariant();
    }
    case PLAYBACK_REQ_DOWNLOAD:
    case PLAYBACK_REQ_CLIP:
        // The check keeps an argument of another type from turning into an empty download: value()
        // would give a default-constructed one, and the signal would go out with it.
        if (argument.canConvert<PlaybackDownload>()) {
            const auto download = argument.value<PlaybackDownload>();
            emit sigDownLoadStar(download.devId, download.chnIdx, download.strDst.ToQString(),
                                 download.szKey.ToQString());
        }
        return CELL_ERR_FAILED;
    // Codes not handled here, CELL_REQ_CELL_CLOSED among them, go to the base panel.
    default:
        return CellPanel::OnCellRequest(code, argument);
    }
}
