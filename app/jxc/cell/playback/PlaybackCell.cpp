// The playback cell's life: its start task, the operations its panel calls, player messages, requests to
// the panel, failure texts and its bars. The clip and the record download are in PlaybackCellRecords.cpp.
#include "cell/playback/PlaybackCell.h"

#include "cell/panel/PanelShared.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCellRules.h"
#include "cell/playback/PlaybackRequests.h"
#include "cell/playback/RecordSegments.h"
#include "cell/playback/bars/PlaybackStatusBar.h"
#include "cell/playback/bars/PlaybackToolBar.h"
#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTranslator.h"

#include <QTimer>

namespace {
constexpr char kStartTask[] = "OnStartPlayback";
constexpr char kGraphTask[] = "OnGraphSearch";
// a held start key is tried again after this long
constexpr int kStartRetryMs = 50;
constexpr int kBarHeight = 26;
constexpr int kBarInset = 1;
constexpr int kToolBarOffset = 27;
constexpr int kGraphArea = 2;
constexpr int kGraphEnd = 1;
constexpr int kGraphSmart = 2;
constexpr int kPauseMode = 1;
constexpr int kResumeMode = 2;
constexpr int kNoticeType = 1;

using SharedPlaybackToolBar = PanelShared<PlaybackToolBar>;

void AcquireToolBar()
{
    if (SharedPlaybackToolBar::Count() == 0)
        RegisterPlaybackMetaTypes();
    SharedPlaybackToolBar::Acquire();
}

// The last cell's release deletes the shared bar.
void ReleaseToolBar()
{
    SharedPlaybackToolBar::Release();
}
} // namespace

void RegisterPlaybackMetaTypes()
{
    qRegisterMetaType<CJXString>("CJXString");
    qRegisterMetaType<PlaybackDownload>("PlaybackDownload");
}

PlaybackCell::PlaybackCell(QWidget* parent) : VideoCell(parent)
{
    Setup();
    setMouseTracking(true);
}

PlaybackCell::~PlaybackCell()
{
    // the start task uses the controller and the parameters; the bit-rate task goes with the controller
    WithdrawTasks();
    // The shared bar may sit in another cell, which is left alone. One that is still a child of
    // this cell would be deleted by Qt together with it, although other cells hold it too, so it
    // is detached first.
    PlaybackToolBar* toolBar = SharedToolBar();
    if (toolBar && toolBar->parentWidget() == this) {
        toolBar->hide();
        toolBar->Detach();
    }
    if (m_spinner)
        m_spinner->Stop();
    // the player reports to this cell's observer, which goes with the video cell
    m_ctrl->StopPlayback();
    ReleaseToolBar();
    // Cleared last, so that what the base classes still do while they are destroyed sends no
    // request into the panel.
    SetRequestCallback(nullptr);
}

// The controller comes first because the status bar and the connections need it. It is given the
// address of m_param, not a copy, which is why m_param must not be written while a start runs.
void PlaybackCell::Setup()
{
    m_ctrl = new PlaybackActionCtrl(&m_param, this);
    m_statusBar = new PlaybackStatusBar(m_ctrl, this);
    BindActionCtrl(m_ctrl);
    AcquireToolBar();
    connect(m_ctrl, &VideoActionCtrl::sigCloseWnd, this, &PlaybackCell::OnCloseWnd);
    connect(m_ctrl, &VideoActionCtrl::sigActionCtrl, this, &PlaybackCell::OnActionCtrl);
    connect(m_ctrl, &PlaybackActionCtrl::sigDownloadFile, this, &PlaybackCell::DownloadRecord);
    connect(m_ctrl, &PlaybackActionCtrl::sigPlayFileDesc, this, &PlaybackCell::OnPlayFileDesc);
    connect(m_ctrl, &VideoActionCtrl::sigErrorReported, this, &PlaybackCell::OnErrorReported);
}

PlaybackToolBar* PlaybackCell::SharedToolBar()
{
    return SharedPlaybackToolBar::Get();
}

VideoActionCtrl* PlaybackCell::GetActionCtrl()
{
    return m_ctrl;
}

void PlaybackCell::OnRenderViewReady(ZODUD::RenderView* /*view*/) {}

// The gate for the operations that need a player: a successful start sets the flag and OnCloseWnd
// clears it. It is still off while a start runs, so such calls fail then too.
bool PlaybackCell::IsWorking() const
{
    return TestState(CELL_STATE_WORKING);
}

// --- starting and closing ---

void PlaybackCell::SetPlaybackParam(const CellPlaybackParam& param)
{
    if (IsWorking())
        m_ctrl->CloseVideo();
    // Of several calls during a start the last one wins: a restart replaces a waiting close,
    // CloseCell replaces a waiting restart, and a further SetPlaybackParam overwrites m_nextParam.
    if (TestState(CELL_STATE_BUSY)) {
        // the running start still reads the parameters: the new ones wait for its end
        m_nextParam = param;
        m_pending = PendingRestart;
        return;
    }
    m_param = param;
    StartPlaybackTask();
}

void PlaybackCell::ApplyPlaybackParam()
{
    PlaybackState* state = m_ctrl->GetPlaybackState();
    state->streamType = m_param.streamType;
    state->sourceFlags = m_param.sourceFlags;
    state->recordType = m_param.recordType;
    state->begin = m_param.begin;
    state->end = m_param.end;
}

// The order matters: the render views have to be there before SubmitStart picks view 0 for the
// task, and the busy flag has to be set before it because a retry gives up on a cell that is not
// busy. When the device check fails, no task is started.
void PlaybackCell::StartPlaybackTask()
{
    if (!m_ctrl->CheckDeviceState(false))
        return;
    ApplyPlaybackParam();
    CreateRenderViews(false);
    LayoutRenderViews();
    m_spinner = ZODUD::BusyLoading::animate(this);
    SetState(CELL_STATE_BUSY, true);
    SubmitStart();
}

void PlaybackCell::SubmitStart()
{
    // Controller and view are taken here on the GUI thread, and the task uses just these two
    // pointers. The view must live until the task has ended; that is why CloseCell and
    // SetPlaybackParam only note their wish while the cell is busy.
    PlaybackActionCtrl* ctrl = m_ctrl;
    ZODUD::RenderView* view = GetRenderView(0);
    const bool queued = SubmitTask(
        QString::fromLatin1(kStartTask), [ctrl, view] { return QVariant(ctrl->OpenPlayback(view)); },
        [this](const QVariant& result) { OnStartPlaybackReturn(result); });
    if (queued)
        return;
    // the key is still held by a start that was withdrawn and runs on: this one follows as soon as that
    // has ended; a close or new parameters given meanwhile take their course as after a start
    QTimer::singleShot(kStartRetryMs, this, [this] {
        if (!TestState(CELL_STATE_BUSY))
            return;
        // No task will come back to serve the waiting close or restart, so the return handler is
        // called directly with a failure; it closes the video and then acts on m_pending.
        if (m_pending != PendingNone)
            OnStartPlaybackReturn(QVariant(CELL_ERR_FAILED));
        else
            SubmitStart();
    });
}

// A start counts as successful only when nothing was asked meanwhile: with PendingRestart even a
// CELL_OK result goes to CloseVideo, after which m_nextParam becomes m_param and a new start is
// submitted. With PendingClose the close is all that happens.
void PlaybackCell::OnStartPlaybackReturn(const QVariant& result)
{
    if (result.toInt() == CELL_OK && m_pending == PendingNone) {
        m_ctrl->GetPlaybackState()->playState = PLAY_STATE_PLAYING;
        SetState(CELL_STATE_WORKING, true);
        SendRequest(PLAYBACK_REQ_WORKING, GetIndex());
    } else {
        // OnCloseWnd runs before what follows
        m_ctrl->CloseVideo();
    }
    if (m_spinner)
        m_spinner->Stop();
    SetState(CELL_STATE_BUSY, false);
    // Taken and cleared before the restart, or the new start would find the old wish at its end
    // and be closed again. The busy flag goes off before this too, since StartPlaybackTask sets it
    // for the new run.
    const int pending = m_pending;
    m_pending = PendingNone;
    if (pending == PendingRestart) {
        m_param = m_nextParam;
        StartPlaybackTask();
    }
    update();
}

void PlaybackCell::CloseCell()
{
    if (TestState(CELL_STATE_BUSY)) {
        m_pending = PendingClose;
        return;
    }
    m_pending = PendingNone;
    m_ctrl->Close();
}

void PlaybackCell::ShowCell(bool show)
{
    setVisible(show);
}

// Brings the window back to its closed look after the controller has closed. The render views go
// here, so this must not run while a start task still uses view 0.
void PlaybackCell::OnCloseWnd()
{
    const bool was = TestState(CELL_STATE_WORKING | CELL_STATE_BUSY);
    SetState(CELL_STATE_BUSY, false);
    SetState(CELL_STATE_WORKING, false);
    DestroyRenderViews(false);
    HideBars();
    ResetViewType();
    update();
    if (was)
        SendRequest(CELL_REQ_CELL_CLOSED, GetIndex());
}

// --- what the panel asks ---

int PlaybackCell::GetRecordSegments(RecordTimePeriods* out)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    return m_ctrl->GetRecordSegments(out);
}

// Fetches both lists and keeps the time they share: a record from 08:00 to 10:00 and an event from
// 09:30 to 11:00 give 09:30 to 10:00. The second query is skipped when the first fails, and out is
// written only when both succeed.
int PlaybackCell::GetRecordPeriods(int filter, RecordTimePeriods* out)
{
    if (!IsWorking() || !out)
        return CELL_ERR_FAILED;
    RecordTimePeriods records;
    RecordTimePeriods events;
    int rc = m_ctrl->GetRecordSegments(&records);
    if (rc == CELL_OK)
        rc = m_ctrl->GetEventSegments(filter, &events);
    if (rc == CELL_OK)
        *out = RecordSegments::IntersectSegments(records, events);
    return rc;
}

int PlaybackCell::GetRecordPeriodsByType(int filter, RecordTimePeriods* out)
{
    if (!IsWorking() || !out)
        return CELL_ERR_FAILED;
    RecordTimePeriods records;
    RecordTimePeriods hits;
    int rc = m_ctrl->GetRecordSegments(&records);
    if (rc == CELL_OK)
        rc = m_ctrl->GetSmartSegments(filter, &hits);
    if (rc == CELL_OK)
        *out = RecordSegments::IntersectSegments(records, hits);
    return rc;
}

int PlaybackCell::GetPlayMode(int* mode)
{
    if (!IsWorking() || !mode)
        return CELL_ERR_FAILED;
    *mode = m_ctrl->GetPlaybackState()->playbackMode;
    return CELL_OK;
}

int PlaybackCell::GetPlaySpeed(int* speed)
{
    if (!speed)
        return CELL_ERR_FAILED;
    *speed = m_ctrl->GetPlaybackState()->speed;
    return CELL_OK;
}

int PlaybackCell::GetPlayState(int* state)
{
    if (!state)
        return CELL_ERR_FAILED;
    *state = m_ctrl->GetPlaybackState()->playState;
    return CELL_OK;
}

int PlaybackCell::GetPlayTime(CJXTime* time)
{
    if (!IsWorking() || !time)
        return CELL_ERR_FAILED;
    int64_t ms = 0;
    const int rc = m_ctrl->GetPlayerState(nullptr, &ms);
    if (rc == CELL_OK)
        time->SetTicks(ms);
    return rc;
}

int PlaybackCell::GetPlayFileDesc(PlaybackSource* source)
{
    return m_ctrl->GetPlayFileDesc(source);
}

// The stored state follows the player: it changes only once the call has succeeded, here and in
// Resume.
int PlaybackCell::Pause()
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    const int rc = m_ctrl->PauseResume(kPauseMode);
    if (rc == CELL_OK)
        m_ctrl->GetPlaybackState()->playState = PLAY_STATE_PAUSED;
    return rc;
}

int PlaybackCell::Resume()
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    const int rc = m_ctrl->PauseResume(kResumeMode);
    if (rc == CELL_OK)
        m_ctrl->GetPlaybackState()->playState = PLAY_STATE_PLAYING;
    return rc;
}

int PlaybackCell::SetPlayMode(int mode)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    // A change of direction puts the speed back to 1; asking for the current direction leaves the
    // speed alone. Either way Resume follows, so a paused cell plays on, and its code is the one
    // returned.
    if (mode != m_ctrl->GetPlaybackState()->playbackMode) {
        m_ctrl->SetPlayBackMode(mode);
        m_ctrl->SetSpeed(1);
    }
    return Resume();
}

// Backwards, or with a speed below 1, setting the speed is all there is. Forwards the direction is
// set again, and a cell that was paused is paused anew: at speed 4 a paused cell runs through
// SetSpeed(4), SetPlayBackMode(1) and PauseResume(1) and ends as PLAY_STATE_PAUSED.
int PlaybackCell::SetPlaySpeed(int speed)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    int rc = m_ctrl->SetSpeed(speed);
    if (rc != CELL_OK)
        return rc;
    PlaybackState* state = m_ctrl->GetPlaybackState();
    if (state->playbackMode == 1 && speed >= 1) {
        rc = m_ctrl->SetPlayBackMode(1);
        if (rc != CELL_OK)
            return rc;
        // the player plays again after a change of speed: a paused or stepping cell stays paused
        if (state->playState == PLAY_STATE_PAUSED || state->playState == PLAY_STATE_STEPPING) {
            rc = m_ctrl->PauseResume(kPauseMode);
            state->playState = PLAY_STATE_PAUSED;
            return rc;
        }
    }
    return CELL_OK;
}

int PlaybackCell::StepFrame()
{
    return IsWorking() ? m_ctrl->StepFrame() : CELL_ERR_FAILED;
}

int PlaybackCell::SeekTime(const CJXTime& time)
{
    return IsWorking() ? m_ctrl->SeekTime(time) : CELL_ERR_FAILED;
}

int PlaybackCell::SeekFile(const QString& uri)
{
    return IsWorking() ? m_ctrl->SeekFile(uri) : CELL_ERR_FAILED;
}

int PlaybackCell::RefreshPicture()
{
    return IsWorking() ? m_ctrl->RefreshPicture() : CELL_ERR_FAILED;
}

int PlaybackCell::CheckPlaybackStall(int second)
{
    return IsWorking() ? m_ctrl->CheckPlaybackStall(second) : CELL_ERR_FAILED;
}

int PlaybackCell::IsPlaying()
{
    return IsWorking() ? CELL_OK : CELL_ERR_FAILED;
}

// Writes the state alone, as the two methods below do. A closed cell refuses, so the panel can
// offer a change to a whole row of cells and only the playing ones take it.
int PlaybackCell::StorePlayMode(int mode)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    m_ctrl->GetPlaybackState()->playbackMode = mode;
    return CELL_OK;
}

int PlaybackCell::StoreSpeed(int speed)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    m_ctrl->GetPlaybackState()->speed = speed;
    return CELL_OK;
}

int PlaybackCell::StorePlayState(int state)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    m_ctrl->GetPlaybackState()->playState = state;
    return CELL_OK;
}

int PlaybackCell::SetPlayerTask(JXPLAYERTASK task)
{
    m_ctrl->SetPlayerTask(task);
    return CELL_OK;
}

// --- the drawn-figure search ---

int PlaybackCell::BeginGraphSearch()
{
    m_ctrl->GetPlaybackState()->recordType = PLAYBACK_SMART_SEARCH;
    return CELL_OK;
}

int PlaybackCell::SetGraphMode(int code)
{
    if (!IsWorking())
        return CELL_ERR_FAILED;
    ZODUD::RenderView* view = GetRenderView(0);
    if (code == kGraphEnd) {
        const int type = m_ctrl->GetPlaybackState()->recordType;
        if (type == PLAYBACK_SMART_SEARCH && view)
            view->StopDrawGraph();
        return m_ctrl->ResetSearch(type);
    }
    // The figure is read from the view here, on the GUI thread, and goes into the task as a copy,
    // so the worker need not ask the view. A missing view or a figure that cannot be read ends the
    // call before a task is submitted. For event searches the area stays empty and is not used.
    QByteArray area;
    if (code == kGraphSmart) {
        const int rc = view ? view->GetGraphDetail(kGraphArea, &area) : CELL_ERR_FAILED;
        if (rc != CELL_OK)
            return rc;
    }
    // the device searches take seconds: never on the GUI thread
    PlaybackActionCtrl* ctrl = m_ctrl;
    const bool queued = SubmitTask(
        QString::fromLatin1(kGraphTask),
        [ctrl, code, area] {
            return QVariant(code == kGraphSmart ? ctrl->SmartSearch(area) : ctrl->EventSearch(code));
        },
        [this](const QVariant& result) { emit sigGraphSearched(result.toInt()); });
    return queued ? CELL_OK : CELL_ERR_BUSY;
}

int PlaybackCell::StartDrawGraph(int flag)
{
    ZODUD::RenderView* view = GetRenderView(0);
    if (!view)
        return CELL_ERR_FAILED;
    view->StartDrawGraph(kGraphArea, flag);
    return CELL_OK;
}

int PlaybackCell::DrawFullArea()
{
    ZODUD::RenderView* view = GetRenderView(0);
    if (!view)
        return CELL_ERR_FAILED;
    view->DrawFullArea();
    return CELL_OK;
}

int PlaybackCell::StopDrawGraph()
{
    ZODUD::RenderView* view = GetRenderView(0);
    if (!view)
        return CELL_ERR_FAILED;
    view->StopDrawGraph();
    // while the area search stays open the operator draws the next area; it ends with SetGraphMode 1
    if (m_ctrl->GetPlaybackState()->recordType == PLAYBACK_SMART_SEARCH)
        view->StartDrawGraph(kGraphArea, 0);
    return CELL_OK;
}

// --- the controller's and the player's messages ---

int PlaybackCell::OnPlayerMessage(int param1, int messageId, const PlayerMessage& message)
{
    // key frames (2106) have set the video size already; a file change names the file in its address,
    // with its flag set
    if (messageId == JXPLAYER_MSG_FILE && param1 != 0 && !message.url.isEmpty())
        m_ctrl->OnPlayUrl(message.url.toUtf8().constData());
    return 0;
}

void PlaybackCell::OnPlayFileDesc(const QString& fileUrl)
{
    SendRequest(PLAYBACK_REQ_FILE_DESC, QVariantList{GetIndex(), fileUrl});
}

// The cell handles the codes that concern it or the panel; whatever the code, it is then offered
// to the bars as well.
void PlaybackCell::OnActionCtrl(int code)
{
    switch (code) {
    case VIDEO_ACT_PAGE_CONFIG:
        SendRequest(PLAYBACK_REQ_SYSTEM_CONFIG);
        break;
    case PLAYBACK_ACT_CLIP:
        ClipRecord();
        break;
    case PLAYBACK_ACT_REALTIME:
        SendRequest(PLAYBACK_REQ_REALTIME, GetIndex());
        break;
    default:
        break;
    }
    m_statusBar->OnActionCtrl(code);
    PlaybackToolBar* toolBar = SharedToolBar();
    if (toolBar && toolBar->IsAttached())
        toolBar->OnActionCtrl(code);
    update();
}

void PlaybackCell::OnErrorReported(int code, const QString& info)
{
    const QString text = PlaybackCellRules::ErrorText(code, info, m_ctrl->GetCellName(0));
    if (text.isEmpty())
        return;
    ZODUD::MultiMessageBox::Notify(VMSTranslator::Text(QStringLiteral("K6404_OperationFail")), text,
                                   kNoticeType);
}

// --- bars ---

void PlaybackCell::ShowStatusBar(bool show)
{
    // The place is worked out at each showing, from the current width: a cell 400 wide gives a bar
    // at 1,1 that is 398 wide and 26 high.
    if (show) {
        m_statusBar->setGeometry(kBarInset, kBarInset, width() - 2 * kBarInset, kBarHeight);
        m_statusBar->update();
        m_statusBar->raise();
        m_statusBar->show();
        return;
    }
    m_statusBar->lower();
    m_statusBar->hide();
}

void PlaybackCell::ShowToolBar(bool show)
{
    PlaybackToolBar* toolBar = SharedToolBar();
    if (!toolBar)
        return;
    // Attach gives the one shared bar this cell's controller before it is placed. In a cell 300
    // high the top lands at 273 and the bottom at 299, which leaves the inset of 1 free.
    if (show) {
        toolBar->Attach(m_ctrl, this);
        toolBar->setGeometry(kBarInset, height() - kToolBarOffset, width() - 2 * kBarInset, kBarHeight);
        toolBar->raise();
        toolBar->show();
        return;
    }
    // Another cell may have taken the bar already; hiding it from here would take it away from
    // that cell.
    if (toolBar->parentWidget() != this)
        return;
    toolBar->lower();
    toolBar->hide();
    toolBar->Detach();
}

void PlaybackCell::HideBars()
{
    ShowStatusBar(false);
    ShowToolBar(false);
    update();
}

// Posts the change to the event loop instead of making it inside the event. With this as context,
// the call is dropped if the cell is deleted first. When the mouse goes from one cell to the next,
// the old cell's hide does no harm even after the new cell's show, because ShowToolBar looks at
// the bar's parent.
void PlaybackCell::QueueBarsShown(bool shown)
{
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            // the cell may have closed meanwhile
            const bool show = shown && IsWorking();
            ShowStatusBar(show);
            ShowToolBar(show);
        },
        Qt::QueuedConnection);
}

void PlaybackCell::enterEvent(QEvent* event)
{
    VideoCell::enterEvent(event);
    if (IsWorking())
        QueueBarsShown(true);
}

void PlaybackCell::leaveEvent(QEvent* event)
{
    VideoCell::leaveEvent(event);
    QueueBarsShown(false);
}

// After a resize the bars would keep their old place and width, so they are hidden; the next entry
// of the mouse places them anew.
void PlaybackCell::resizeEvent(QResizeEvent* event)
{
    VideoCell::resizeEvent(event);
    QueueBarsShown(false);
}
