// The live cell's interactive half: where its bars go and when they show, the controller's notifications,
// local recording and file playback in the cell, instant playback, PTZ steering with the mouse and 3D
// positioning.
#include "cell/live/PreviewCell.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/PreviewStatusBar.h"
#include "cell/live/bars/PreviewStitchingBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/notice/OperationNotices.h"
#include "cell/video/CellResult.h"

#include "Dovrel/VMSDBG.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/RenderViewCtrl.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {
constexpr int kBarHeight = 26;
constexpr int kBarInset = 1;
constexpr int kToolBarOffset = 27;
constexpr int kPtzSpeed = 10;
constexpr int kPtzStart = 0;
constexpr int kPtzStop = 1;
constexpr char kFileTask[] = "OnPlaybackFile";
constexpr char kRecordTask[] = "OnLocalRecord";
constexpr char kInstantTask[] = "OnInstantPlayback";
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;

// An alarm's frame blinks this often, this many times.
constexpr int kAlarmBlinkMs = 500;
constexpr int kAlarmBlinks = 10;
constexpr int kAlarmPen = 3;

// The red frame over a window with an alarm: it blinks, then goes; the mouse passes through it.
class AlarmFrame : public QWidget
{
public:
    explicit AlarmFrame(QWidget* cell) : QWidget(cell), m_timer(new QTimer(this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        m_timer->setInterval(kAlarmBlinkMs);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] {
            if (++m_blinks >= kAlarmBlinks) {
                m_timer->stop();
                hide();
                return;
            }
            setVisible(!isVisible());
        });
        hide();
    }
    void Start()
    {
        // a new alarm starts the blinking again
        m_blinks = 0;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        m_timer->start();
    }
    bool IsRunning() const { return m_timer->isActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::red, kAlarmPen));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }

private:
    QTimer* m_timer;
    int m_blinks = 0;
};

struct InstantChoice
{
    const char* text;
    int length;
};
constexpr InstantChoice kInstantChoices[] = {{"30s", 1}, {"1min", 2}, {"3min", 3}, {"5min", 4}, {"10min", 5}};

// Cursor pictures of the zones 1-8.
constexpr const char* kDirectionCursors[] = {
    ":res/default/image/preview/btn_left_normal.png",  ":res/default/image/preview/btn_leftUp_normal.png",
    ":res/default/image/preview/btn_up_normal.png",    ":res/default/image/preview/btn_rightUp_normal.png",
    ":res/default/image/preview/btn_right_normal.png", ":res/default/image/preview/btn_rightDown_normal.png",
    ":res/default/image/preview/btn_down_normal.png",  ":res/default/image/preview/btn_leftDown_normal.png",
};
} // namespace

void PreviewCell::StartAlarm()
{
    if (!m_alarmFrame)
        m_alarmFrame = new AlarmFrame(this);
    static_cast<AlarmFrame*>(m_alarmFrame)->Start();
}

bool PreviewCell::IsAlarmFlashing() const
{
    return m_alarmFrame && static_cast<const AlarmFrame*>(m_alarmFrame)->IsRunning();
}

bool PreviewCell::IsInstantPlaying() const
{
    const PreviewState* state = m_ctrl->GetPreviewState();
    return state->instantType > 0 || state->filePlayback > 0 || VideoGrid::IsPlayback();
}

void PreviewCell::ShowStatusBar(bool show, bool withClose)
{
    if (show) {
        m_statusBar->setGeometry(kBarInset, StatusBarTop(), width() - 2 * kBarInset, kBarHeight);
        m_statusBar->update();
        m_statusBar->ShowCloseButton(withClose);
        m_statusBar->raise();
        m_statusBar->show();
        return;
    }
    m_statusBar->ShowCloseButton(false);
    // a running recording keeps its indicator in sight
    if (!m_statusBar->IsRecordingShown()) {
        m_statusBar->lower();
        m_statusBar->hide();
    }
}

void PreviewCell::ShowToolBar(bool show)
{
    SubWinToolbar* toolBar = m_toolBar;
    if (!toolBar)
        return;
    if (show) {
        const bool moved = toolBar->GetAttachedWindow() != this || !toolBar->isVisible();
        toolBar->Attach(this);
        const int top = toolBar->RunsAlongTop() ? kBarInset : height() - kToolBarOffset;
        toolBar->setGeometry(kBarInset, top, width() - 2 * kBarInset, kBarHeight);
        toolBar->raise();
        toolBar->show();
        RememberToolBar(toolBar);
        PlaceStatusBar();
        // the hooks ask the window's device again when the bar comes onto it
        if (moved)
            toolBar->QueryAll(this);
        else
            toolBar->Relayout();
        return;
    }
    if (toolBar->parentWidget() != this)
        return;
    toolBar->lower();
    toolBar->hide();
    toolBar->Detach();
    PlaceStatusBar();
}

int PreviewCell::StatusBarTop() const
{
    // a tool bar along the top pushes the status line under it, so that both show
    const SubWinToolbar* toolBar = m_toolBar;
    const bool barOnTop = toolBar && toolBar->RunsAlongTop() && toolBar->parentWidget() == this &&
                          toolBar->IsAttached() && !toolBar->isHidden();
    return barOnTop ? kBarInset + kBarHeight : kBarInset;
}

void PreviewCell::PlaceStatusBar()
{
    if (!m_statusBar->isHidden())
        m_statusBar->move(kBarInset, StatusBarTop());
}

void PreviewCell::ShowInstantPlayBar(bool show)
{
    InstantPlayCtrlBar* bar = InstantBar();
    if (!bar)
        return;
    if (show) {
        const SubWinToolbar* toolBar = m_toolBar;
        const int h = bar->height();
        // above the tool bar while it lies on a window
        const bool toolBarOnWindow = toolBar && toolBar->IsAttached();
        const int y = toolBarOnWindow ? height() - h - kToolBarOffset : height() - h - kBarInset;
        bar->setFixedWidth(width() - 2 * kBarInset);
        bar->move(kBarInset, y);
        bar->raise();
        bar->show();
        return;
    }
    bar->lower();
    bar->hide();
    // the page's strip is made once per window and handed its next replay's files and player
    if (!qobject_cast<InstantPlaybackControlBar*>(bar))
        SetInstantBar(nullptr);
}

void PreviewCell::ShowStitchingBar(bool show)
{
    // the page's widget is the page's to show; it goes with the window's stitching
    if (!show && HoldsPageStitching())
        GetStitchingWidget()->hide();
    if (!m_stitchingBar)
        return;
    if (show) {
        m_stitchingBar->move((width() - m_stitchingBar->width()) / 2, kBarInset);
        m_stitchingBar->raise();
        m_stitchingBar->show();
        return;
    }
    m_stitchingBar->lower();
    m_stitchingBar->hide();
    m_stitchingBar->deleteLater();
    m_stitchingBar = nullptr;
}

void PreviewCell::ResetBars()
{
    m_statusBar->StopRecordDisplay();
    m_statusBar->SetRecording(false);
    ShowStatusBar(false, false);
    if (InstantPlayCtrlBar* bar = InstantBar())
        bar->StopPlayer();
    ShowInstantPlayBar(false);
    VideoGrid::SetIsPlayback(false);
    SetDelegatedPlayer(nullptr);
    ShowStitchingBar(false);
    ShowToolBar(false);
    update();
}

void PreviewCell::enterEvent(QEvent* event)
{
    VideoCell::enterEvent(event);
    // a replay of the page's keeps the window's bars: its strip and the tool bar's snapshot, listening and
    // instant playback act on it
    if (!TestState(CELL_STATE_WORKING) && !IsInstantPlaying())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            ShowStatusBar(true, true);
            ShowToolBar(true);
            if (IsInstantPlaying())
                ShowInstantPlayBar(true);
        },
        Qt::QueuedConnection);
}

void PreviewCell::leaveEvent(QEvent* event)
{
    VideoCell::leaveEvent(event);
    QMetaObject::invokeMethod(
        this,
        [this] {
            ShowStatusBar(false, false);
            ShowToolBar(false);
            if (IsInstantPlaying())
                ShowInstantPlayBar(true);
        },
        Qt::QueuedConnection);
}

void PreviewCell::resizeEvent(QResizeEvent* event)
{
    VideoCell::resizeEvent(event);
    HideViewsForPrompt();
    if (m_alarmFrame)
        m_alarmFrame->setGeometry(rect());
    PlaceStitchingWidget();
    if (!TestState(CELL_STATE_WORKING) && !IsInstantPlaying())
        return;
    const SubWinToolbar* toolBar = m_toolBar;
    if (toolBar && toolBar->parentWidget() == this && toolBar->isVisible()) {
        ShowStatusBar(true, true);
        ShowToolBar(true);
    }
    ShowStitchingBar(true);
    if (IsInstantPlaying())
        ShowInstantPlayBar(true);
}

void PreviewCell::OnActionCtrl(int act)
{
    const PreviewState* state = m_ctrl->GetPreviewState();
    switch (act) {
    case PREVIEW_ACT_LOCAL_RECORD: {
        const bool recording = state->recording > 0;
        m_statusBar->SetRecording(recording);
        if (rect().contains(mapFromGlobal(QCursor::pos())))
            ShowStatusBar(true, true);
        else if (recording)
            ShowStatusBar(true, false);
        else
            ShowStatusBar(false, false);
        // a page that records its windows tells their saved files itself
        if (!recording && !(HasRequestCallback() && SendRequest(PREVIEW_REQ_RECORD_OWNED).toBool()))
            NotifyRecordResult(CELL_OK, m_ctrl->GetRecordFiles());
        break;
    }
    case PREVIEW_ACT_STITCHING: {
        const bool was = m_stitchingOpen;
        m_stitchingOpen = state->stitching > 0;
        if (m_stitchingOpen) {
            // a page lays its own widget over the window; a cell without one carries its own bar
            if (!m_stitchingBar && !HoldsPageStitching())
                m_stitchingBar = new PreviewStitchingBar(m_ctrl, this);
            ShowStitchingBar(true);
        } else {
            ShowStitchingBar(false);
        }
        // the page pauses its tour while the operator sets the distance
        if (was != m_stitchingOpen && HasRequestCallback())
            SendRequest(PREVIEW_REQ_STITCHING, QVariantList{GetIndex(), m_stitchingOpen});
        break;
    }
    case PREVIEW_ACT_DEVICE_TALK:
    case PREVIEW_ACT_CHANNEL_TALK:
        VMSDBG_Printf_f(kLogMask, kLogLevel, "PreviewCell::OnActionCtrl", "talk open");
        break;
    case PREVIEW_ACT_PTZ_MODE:
        m_display.ptzMode = state->ptzMode > 0;
        if (!m_display.ptzMode)
            setCursor(Qt::ArrowCursor);
        break;
    case PREVIEW_ACT_REMOTE_CONFIG:
        SendRequest(PREVIEW_REQ_REMOTE_CONFIG, m_param.deviceId);
        break;
    case PREVIEW_ACT_PLAYBACK:
        SendRequest(PREVIEW_REQ_PLAYBACK);
        break;
    case VIDEO_ACT_PAGE_CONFIG:
        SendRequest(PREVIEW_REQ_SYSTEM_CONFIG);
        break;
    default:
        break;
    }
    m_statusBar->OnActionCtrl(act);
    RefreshToolBar(act);
    update();
}

int PreviewCell::SetLocalRecord(bool on)
{
    const bool recording = m_ctrl->GetPreviewState()->recording > 0;
    if (recording == on)
        return CELL_OK;
    PreviewActionCtrl* ctrl = m_ctrl;
    const bool submitted =
        !IsInstantPlaying() &&
        SubmitTask(
            QString::fromLatin1(kRecordTask), [ctrl, on] { return QVariant(ctrl->SetLocalRecord(on)); },
            [this, ctrl, on](const QVariant& result) {
                // a stop that succeeded is told by the controller's news of it (OnActionCtrl), once
                if (on || result.toInt() == CELL_OK)
                    NotifyActionFailure(result.toInt());
                else
                    NotifyRecordResult(result.toInt(), ctrl->GetRecordFiles());
                // a start or stop that failed leaves the clicked button as the state is
                RefreshToolBar(PREVIEW_ACT_LOCAL_RECORD);
            });
    // a refused click leaves the button as the state is; the answer is 0 either way
    if (!submitted)
        RefreshToolBar(PREVIEW_ACT_LOCAL_RECORD);
    return CELL_OK;
}

void PreviewCell::ResumeAfterReconnect()
{
    // a page that keeps the windows' state takes it up itself
    if (HasRequestCallback() && SendRequest(PREVIEW_REQ_CONNECTED, GetIndex()).toBool())
        return;
    const PreviewCellRules::ReconnectPlan plan = PreviewCellRules::PlanReconnect(*m_ctrl->GetPreviewState());
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PreviewCell::ResumeAfterReconnect", "cell %d record %d listen %d",
                    GetIndex(), plan.record ? 1 : 0, plan.listen ? 1 : 0);
    if (plan.listen)
        NotifyActionError(m_ctrl->ResumeListen());
    if (!plan.record)
        return;
    PreviewActionCtrl* ctrl = m_ctrl;
    SubmitTask(
        QString::fromLatin1(kRecordTask), [ctrl] { return QVariant(ctrl->ResumeLocalRecord()); },
        [](const QVariant& result) {
            // a disk that filled up meanwhile ends the recording, and the operator hears why
            if (result.toInt() == CELL_ERR_DISK_SPACE)
                ZODUD::MessageBox::Information(
                    nullptr, QCoreApplication::translate("QObject", "K0804_Error"),
                    QCoreApplication::translate("QObject", "K0806_DiskFreeLittle"));
            else
                NotifyActionFailure(result.toInt());
        });
}

void PreviewCell::OnPlaybackFile(QString fileName)
{
    CreateRenderViews(false);
    LayoutRenderViews();
    ZODUD::RenderView* view = GetRenderView(0);
    if (view) {
        PreviewActionCtrl* ctrl = m_ctrl;
        const int generation = ctrl->OpenGeneration();
        SubmitTask(
            QString::fromLatin1(kFileTask),
            [ctrl, view, fileName, generation] {
                return QVariant(ctrl->PlayFile(view, fileName, generation));
            },
            [this](const QVariant& result) { SetState(CELL_STATE_WORKING, result.toInt() == CELL_OK); });
    }
    update();
}

void PreviewCell::OnInstantPlayClicked()
{
    QMenu menu(this);
    for (const InstantChoice& choice : kInstantChoices) {
        const int length = choice.length;
        menu.addAction(QString::fromLatin1(choice.text), this, [this, length] { InstantPlay(length); });
    }
    const QSize hint = menu.sizeHint();
    menu.exec(mapToGlobal(rect().center()) - QPoint(hint.width() / 2, hint.height() / 2));
}

int PreviewCell::InstantPlay(int length)
{
    if (m_ctrl->GetPreviewState()->instantType == length)
        return CELL_OK;
    // the search on the device (or its record server) and the live stream opened again both wait on the
    // network: a task of the cell runs them, and the window follows the controller's signals
    PreviewActionCtrl* ctrl = m_ctrl;
    const QString name = m_ctrl->GetCellName(0);
    const int generation = ctrl->OpenGeneration();
    SubmitTask(
        QString::fromLatin1(kInstantTask),
        [ctrl, length, generation] { return QVariant(ctrl->InstantPlayback(length, generation)); },
        [this, length, name](const QVariant& result) {
            if (result.toInt() != CELL_OK)
                NotifyInstantPlaybackFailed(true, name);
            emit sigInstantPlayResult(length, result.toInt());
        });
    return CELL_OK;
}

void PreviewCell::OnInstantPlayStart(int type, CJXTime beginTime, RecordTimePeriods periods)
{
    if (!TestState(CELL_STATE_WORKING) || type <= 0)
        return;
    if (!InstantBar())
        SetInstantBar(new InstantPlayCtrlBar(m_ctrl, this));
    InstantBar()->StopPlayer();
    InstantBar()->SetRecords(beginTime, periods);
    InstantBar()->Start();
    ShowInstantPlayBar(true);
    RefreshToolBar();
    update();
}

void PreviewCell::OnInstantPlayStop()
{
    // the strip of the window's own replay goes with it
    SetInstantBar(nullptr);
    // live video draws again where the replay's end stopped the surface
    SetStop(false);
    RefreshToolBar();
    update();
}

void PreviewCell::RefreshToolBar(int notification)
{
    // the bar hears every window's news while it lies on one; it shows the window it lies on
    SubWinToolbar* toolBar = m_toolBar;
    if (!toolBar || !toolBar->IsAttached())
        return;
    toolBar->OnActionCtrl(notification);
}

int PreviewCell::GetDirectionZone(const QPoint& point) const
{
    return PreviewCellRules::DirectionZone(size(), point);
}

void PreviewCell::UpdateDirectionCursor()
{
    const int zone = m_display.ptzDirection;
    if (zone == PTZ_DIR_NONE) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QPixmap picture;
    if (zone >= PTZ_DIR_LEFT && zone <= PTZ_DIR_LEFT_DOWN &&
        picture.load(QString::fromLatin1(kDirectionCursors[zone - 1])))
        setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
}

void PreviewCell::mouseMoveEvent(QMouseEvent* event)
{
    VideoCell::mouseMoveEvent(event);
    if (!TestState(CELL_STATE_WORKING))
        return;
    if (!m_display.ptzMode) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int zone = GetDirectionZone(event->pos());
    if (zone != m_display.ptzDirection) {
        m_display.ptzDirection = zone;
        UpdateDirectionCursor();
    }
}

void PreviewCell::mousePressEvent(QMouseEvent* event)
{
    VideoCell::mousePressEvent(event);
    if (m_display.ptzMode && m_display.ptzDirection != PTZ_DIR_NONE)
        m_ctrl->PTZControl(m_display.ptzDirection, kPtzStart, kPtzSpeed, PtzWorkers());
}

void PreviewCell::mouseReleaseEvent(QMouseEvent* event)
{
    VideoCell::mouseReleaseEvent(event);
    if (m_display.ptzMode && m_display.ptzDirection != PTZ_DIR_NONE)
        m_ctrl->PTZControl(m_display.ptzDirection, kPtzStop, kPtzSpeed, PtzWorkers());
}

DeviceWorkerRunner* PreviewCell::PtzWorkers() const
{
    PreviewCellPanel* panel = GetPanel();
    return panel ? panel->PtzWorkers() : nullptr;
}

void PreviewCell::OnRenderViewReady(ZODUD::RenderView* view)
{
    if (view)
        view->SetStatusTitle(m_channelLine);
    ZODUD::RenderViewCtrl* ctrl = view ? view->GetViewCtrl() : nullptr;
    if (!ctrl)
        return;
    ctrl->SetPTZ3DEnable(m_ptz3d || m_ctrl->GetCapabilities()->Has(LIVE_CAP_3D_POSITIONING));
    connect(ctrl, &ZODUD::RenderViewCtrl::sigPTZ3DLocate, this, &PreviewCell::OnPTZ3DLocate,
            Qt::UniqueConnection);
}

void PreviewCell::SetEnable3DPTZ(bool on)
{
    m_ptz3d = on;
    const bool own = m_ctrl->GetCapabilities()->Has(LIVE_CAP_3D_POSITIONING);
    for (ZODUD::RenderView* view : GetRenderViews()) {
        if (ZODUD::RenderViewCtrl* ctrl = view->GetViewCtrl())
            ctrl->SetPTZ3DEnable(on || own);
    }
}

void PreviewCell::OnPTZ3DLocate(const QPoint& first, const QPoint& second)
{
    const PreviewCellRules::Locate3D locate = PreviewCellRules::Ptz3DLocate(size(), first, second);
    if (!locate.send)
        return;
    if (m_ptz3d)
        emit on3dptzLocated(locate.from, locate.to, locate.mode);
    else
        m_ctrl->PTZ3DLocate(locate.from, locate.to, locate.mode, PtzWorkers());
}
