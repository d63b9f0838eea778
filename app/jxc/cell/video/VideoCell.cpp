/*
 * Owns the render views of a video cell and brings the player's messages to it from other threads.
 * The observer copies each message into a PlayerMessage, stamps it with the relay's epoch and
 * queues it to the GUI thread, where stale ones are dropped before OnPlayerMessage sees them. The
 * layout type decides how many views exist and where they lie: view 0 carries the plain picture
 * and views from 1 up the dewarped ones. A kind makes its controller and calls BindActionCtrl,
 * after which the controller's signals build, stop and zoom the views.
 */
#include "cell/video/VideoCell.h"

#include "cell/notice/OperationNotices.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/FisheyeMode.h"
#include "cell/video/RecordTimePeriod.h"
#include "cell/video/RenderViewLayout.h"
#include "cell/video/VideoActionCtrl.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/CJXTime.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/FisheyeWnd.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/RenderViewCtrl.h"
#include "VAZavu/CPacket.h"

#include <QCursor>
#include <QMetaType>

#include <atomic>
#include <mutex>

namespace {
constexpr int kPlayerMessagePacket = JXPLAYER_MSG_PACKET;
constexpr int kPickerBottomGap = 27; // the fisheye picker sits over the cell's tool bar

void RegisterCellMetaTypesOnce()
{
    // Qt needs these types registered before a queued connection can carry them. The local static
    // runs the lambda for the first cell only.
    static const bool registered = [] {
        qRegisterMetaType<CJXTime>("CJXTime");
        qRegisterMetaType<RecordTimePeriod>("RecordTimePeriod");
        return true;
    }();
    Q_UNUSED(registered);
}
} // namespace

// Hands player messages from the media library's threads to the cell. The cell leaves it when it goes;
// each open of a player starts a new epoch, so that messages of a player closed meanwhile are dropped.
struct VideoCell::Relay
{
    // Guards the cell pointer. The epoch is atomic because the GUI thread reads and raises it
    // without taking this lock.
    std::mutex mutex;
    VideoCell* cell = nullptr;
    std::atomic<int> epoch{0};

    long OnSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* /*object*/)
    {
        PlayerMessage message;
        message.param1 = static_cast<int>(param);
        message.id = static_cast<int>(code);
        // A null or foreign data object fails the cast, and the message then goes on with only its
        // id and param1 set.
        if (auto* msg = dynamic_cast<CJXMsg*>(data)) {
            message.hasMessage = true;
            message.value = msg->GetErrorCode();
            if (auto* packet = dynamic_cast<CPacket*>(msg->GetObject())) {
                message.video = packet->FrameIsVideo();
                message.keyFrame = packet->FrameIsKey();
                message.width = packet->FrameGetWidth();
                message.height = packet->FrameGetHeight();
            }
            // A string in the first parameter wins over the message's own address, which is used
            // only when it is not empty.
            if (msg->GetParam0().type() == QVariant::String)
                message.url = msg->GetParam0().toString();
            else if (!msg->GetUrl().IsEmpty())
                message.url = QString::fromUtf8(msg->GetUrl().GetURLFull().c_str());
        }
        // every media frame is reported; the cells only want key frames of video
        if (message.id == kPlayerMessagePacket && !(message.video && message.keyFrame))
            return 0;
        // Held until the call is queued, so the destructor cannot clear the pointer and go on
        // between the null check and invokeMethod. Once queued, Qt discards the call if the target
        // is destroyed first.
        std::lock_guard<std::mutex> lock(mutex);
        if (!cell)
            return 0;
        VideoCell* target = cell;
        // The epoch is taken at sending time and compared on delivery: a message stamped 3 is
        // dropped if the cell has closed and moved on to 4.
        const int sent = epoch.load();
        QMetaObject::invokeMethod(
            target, [target, sent, message] { target->DeliverPlayerMessage(sent, message); },
            Qt::QueuedConnection);
        return 0;
    }
};

VideoCell::VideoCell(QWidget* parent) : Cell(parent), m_relay(std::make_shared<Relay>())
{
    RegisterCellMetaTypesOnce();
    m_relay->cell = this;
    std::shared_ptr<Relay> relay = m_relay;
    // The lambda holds the relay, not the cell, so a call that arrives after the cell is gone
    // still finds a valid mutex and a null cell.
    m_playerObserver =
        IJXCallback::Create([relay](uint32_t code, intptr_t param, IJXRef* data, IJXRef* object) {
            return relay->OnSignal(code, param, data, object);
        });
}

VideoCell::~VideoCell()
{
    // Tasks go first, because their lambdas use the controller. Then the relay lets go of the
    // cell, and last the cell releases its observer.
    WithdrawTasks();
    {
        std::lock_guard<std::mutex> lock(m_relay->mutex);
        m_relay->cell = nullptr;
    }
    m_playerObserver->Release();
}

VideoActionCtrl* VideoCell::GetActionCtrl()
{
    return nullptr;
}

void VideoCell::OnRenderViewReady(ZODUD::RenderView* /*view*/) {}

int VideoCell::OnPlayerMessage(int /*param1*/, int /*messageId*/, const PlayerMessage& /*message*/)
{
    return -1;
}

// Runs on the GUI thread. The video size is stored before the kind's handler is called, so the
// handler can already read it from the action state.
void VideoCell::DeliverPlayerMessage(int epoch, const PlayerMessage& message)
{
    if (epoch != m_relay->epoch.load() || !TestState(CELL_STATE_WORKING | CELL_STATE_BUSY))
        return;
    if (message.id == kPlayerMessagePacket && message.video && message.keyFrame) {
        if (VideoActionCtrl* ctrl = GetActionCtrl()) {
            ctrl->GetState()->videoWidth = message.width;
            ctrl->GetState()->videoHeight = message.height;
        }
    }
    OnPlayerMessage(message.param1, message.id, message);
}

void VideoCell::OnStateChanged()
{
    Cell::OnStateChanged();
    // The pending flag folds several state changes within one event into a single queued check.
    if (TestState(CELL_STATE_WORKING | CELL_STATE_BUSY) || m_closeCheckPending)
        return;
    // Closed: once the current event is over (a kind may clear busy just before it sets working), what
    // the last player still sent belongs to an old epoch.
    m_closeCheckPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first so that a later close can queue its own check. The state is tested
            // again because the cell may have started work since, and then the epoch must stay.
            m_closeCheckPending = false;
            if (!TestState(CELL_STATE_WORKING | CELL_STATE_BUSY))
                ++m_relay->epoch;
        },
        Qt::QueuedConnection);
}

ZODUD::RenderView* VideoCell::GetRenderView(int index) const
{
    return index >= 0 && index < m_renderViews.GetCount() ? m_renderViews.GetAt(index) : nullptr;
}

int VideoCell::CreateRenderViews(bool connectFisheye)
{
    // Brings the list to exactly this length and reuses what is there: with 1 view present and 5
    // wanted, four are added at the end and view 0 is untouched.
    const int wanted = FisheyeMode::RenderViewCount(m_layoutType);
    while (m_renderViews.GetCount() < wanted) {
        auto* view = new ZODUD::RenderView(this);
        view->setStyleSheet(QStringLiteral("background:transparent;"));
        view->setAttribute(Qt::WA_OpaquePaintEvent, true);
        view->setAttribute(Qt::WA_NoSystemBackground, true);
        view->setAutoFillBackground(false);
        view->installEventFilter(this);
        // Without tracking, Qt reports mouse moves only while a button is pressed, and hovering
        // would go unnoticed.
        view->setMouseTracking(true);
        m_renderViews.AddTail(view);
        OnRenderViewReady(view);
    }
    while (m_renderViews.GetCount() > wanted) {
        ZODUD::RenderView* view = m_renderViews.RemoveTail();
        view->SetStop(true);
        view->hide();
        // Deletion waits for the event loop, so a view whose own signal led here is not destroyed
        // while its handler still runs.
        view->deleteLater();
    }
    // Views that were kept may have been halted by OnStopRenderView, so each is started again.
    for (ZODUD::RenderView* view : m_renderViews)
        view->SetStop(false);
    // dewarped views report drags, wheel turns and the mouse through their view controllers
    for (int i = 1; connectFisheye && i < m_renderViews.GetCount(); ++i) {
        ZODUD::RenderView* view = m_renderViews.GetAt(i);
        ZODUD::RenderViewCtrl* viewCtrl = view->GetViewCtrl();
        if (!viewCtrl)
            continue;
        // The list index serves as the view's number, which is why the loop starts at 1 and leaves
        // the plain view out.
        view->SetFEViewId(i);
        // This method may run again for views that are already connected; the unique flag keeps
        // each slot from being called twice per signal.
        connect(viewCtrl, &ZODUD::RenderViewCtrl::sigFEDewarpMove, this, &VideoCell::OnDewarpMove,
                Qt::UniqueConnection);
        connect(viewCtrl, &ZODUD::RenderViewCtrl::sigFEDewarpZoom, this, &VideoCell::OnDewarpZoom,
                Qt::UniqueConnection);
        connect(viewCtrl, &ZODUD::RenderViewCtrl::sigFEViewEnter, this, &VideoCell::HighlightView,
                Qt::UniqueConnection);
        connect(viewCtrl, &ZODUD::RenderViewCtrl::sigFEViewHover, this, &VideoCell::OnViewHover,
                Qt::UniqueConnection);
    }
    return m_renderViews.GetCount();
}

void VideoCell::DestroyRenderViews(bool keepFirst)
{
    // The minimum covers an empty list, where there is no first view to keep.
    const int keep = keepFirst ? qMin(1, m_renderViews.GetCount()) : 0;
    while (m_renderViews.GetCount() > keep) {
        ZODUD::RenderView* view = m_renderViews.RemoveTail();
        view->SetStop(true);
        view->hide();
        view->deleteLater();
    }
}

int VideoCell::LayoutRenderViews()
{
    if (m_renderViews.IsEmpty())
        return 0;
    const QVector<QRect> rects = RenderViewLayout::ViewRects(m_layoutType, size());
    for (int i = 0; i < m_renderViews.GetCount(); ++i) {
        ZODUD::RenderView* view = m_renderViews.GetAt(i);
        // A view without a rectangle in this layout gets a null one and is hidden instead of
        // keeping its old place.
        const QRect rect = i < rects.size() ? rects[i] : QRect();
        if (rect.isNull()) {
            view->hide();
            continue;
        }
        // Resizing is enabled around the geometry change, since an earlier pass may have turned it
        // off; afterwards it stays on only for the plain layout.
        view->SetEnResize(true);
        view->SetGeometry(rect);
        view->SetEnResize(m_layoutType == 0);
        view->show();
    }
    return m_renderViews.GetCount();
}

void VideoCell::ResetViewType()
{
    // Resets only the numbers. The views themselves stay until CreateRenderViews or
    // DestroyRenderViews adjusts them.
    m_layoutType = 0;
    m_highlight[0] = m_highlight[1] = 0;
    if (VideoActionCtrl* ctrl = GetActionCtrl())
        ctrl->GetState()->fisheyeMode = 0;
}

void VideoCell::OnFisheyeDewarp(uint mode, bool open)
{
    // Both directions start from view 0 alone, so opening a mode over another one never reuses
    // dewarped views of the old layout.
    DestroyRenderViews(true);
    if (open) {
        BuildFisheyeViews(static_cast<int>(mode));
    } else {
        // View 0 is not a dewarped view, so this call takes the branch that clears both
        // highlights.
        HighlightView(0, false);
        m_layoutType = 0;
    }
    LayoutRenderViews();
}

void VideoCell::BuildFisheyeViews(int mode)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return;
    m_highlight[0] = m_highlight[1] = 0;
    // Must be set before CreateRenderViews, which derives the number of views from it.
    m_layoutType = FisheyeMode::CellLayout(mode);
    CreateRenderViews(true);
    // The controller gets the views from 1 up; view 0 is left out because it belongs to the plain
    // picture.
    QList<QWidget*> views;
    for (int i = 1; i < m_renderViews.GetCount(); ++i) {
        m_renderViews.GetAt(i)->SetFEDisplay(true);
        views.append(m_renderViews.GetAt(i));
    }
    if (ctrl->OpenFisheyeView(FisheyeMode::Installation(mode), FisheyeMode::MainViewType(mode), views) != 0 &&
        !views.isEmpty()) {
        // the picture stays plain when the views cannot be dewarped
        DestroyRenderViews(true);
        m_layoutType = 0;
    }
}

bool VideoCell::IsFisheyeOn()
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    return ctrl && FisheyeMode::IsDewarped(ctrl->GetState()->fisheyeMode);
}

int VideoCell::OnStopRenderView()
{
    // The views are only halted, not removed; CreateRenderViews starts them again.
    for (ZODUD::RenderView* view : m_renderViews)
        view->SetStop(true);
    return m_renderViews.GetCount();
}

void VideoCell::OnZoomView(bool zoom)
{
    if (m_layoutType == 0 && !m_renderViews.IsEmpty())
        m_renderViews.GetAt(0)->SetZoom(zoom);
}

void VideoCell::RepaintRenderViews()
{
    // repaint draws each view at once, while update only schedules the cell's own painting.
    for (ZODUD::RenderView* view : m_renderViews)
        view->repaint();
    update();
}

void VideoCell::HighlightView(int view, bool entered)
{
    const int count = m_renderViews.GetCount();
    VideoActionCtrl* ctrl = GetActionCtrl();
    // the frame of a dewarped view (1 ... count - 1)
    const auto frame = [this, count](int index, bool on) {
        // The range check makes index 0, which means no view, a harmless call, so the first
        // highlight needs no special case.
        if (index >= 1 && index < count)
            m_renderViews.GetAt(index)->SetHighlight(on);
    };
    // Anything else, such as view 0, no controller or a picture that is not square, clears every
    // highlight.
    if (view > 0 && view <= count && ctrl && ctrl->IsFisheyeVideo()) {
        // Entered and hovered views are tracked apart. If the hovered one was 2 and the mouse
        // moves to 3, the frame of 2 goes off, 3 is framed and m_highlight[1] becomes 3;
        // m_highlight[0] is untouched.
        int& current = m_highlight[entered ? 0 : 1];
        if (view != current) {
            frame(current, false);
            current = view;
            frame(view, true);
        }
    } else {
        m_highlight[0] = m_highlight[1] = 0;
        for (int i = 1; i < count; ++i)
            frame(i, false);
    }
    update();
}

void VideoCell::OnViewHover(const QPoint& point)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    int view = 1;
    // A failed hit test may have written to view, so it is set back to the main view.
    if (!ctrl || ctrl->HitTestFisheyeView(point, &view) != 0)
        view = 1;
    // The main view goes into the entered slot and a sub view into the hovered slot, so the last
    // hovered sub view stays remembered for drags and zooms.
    HighlightView(view, view == 1);
}

void VideoCell::OnDewarpMove(int view, const QPoint& press, const QPoint& movement)
{
    if (VideoActionCtrl* ctrl = GetActionCtrl(); ctrl && view > 0)
        ctrl->DragFisheyeView(view, m_highlight[1], press, movement);
}

void VideoCell::OnDewarpZoom(int view, int step)
{
    // A wheel turn on the main view acts on the hovered sub view: with m_highlight[1] at 3, view 1
    // zooms view 3. Turns on a sub view act on that view itself.
    if (VideoActionCtrl* ctrl = GetActionCtrl(); ctrl && view > 0)
        ctrl->ZoomFisheyeView(view == 1 ? m_highlight[1] : view, step);
}

void VideoCell::ToggleFisheyePicker()
{
    if (!m_fisheyePicker) {
        m_fisheyePicker = new ZODUD::FisheyeWnd(this);
        m_fisheyePicker->setWndFormat(1);
        m_fisheyePicker->hide();
        connect(m_fisheyePicker, &ZODUD::FisheyeWnd::menuHideSig, this, [this] { ShowFisheyePicker(false); });
        connect(m_fisheyePicker, &ZODUD::FisheyeWnd::fisheyeSetSig, this, [this](uint mode) {
            if (VideoActionCtrl* ctrl = GetActionCtrl())
                ctrl->SetFisheyeMode(static_cast<int>(mode));
        });
    }
    // A picker just made is hidden, so it opens; one already on screen is closed and deleted.
    ShowFisheyePicker(m_fisheyePicker->isHidden());
}

void VideoCell::ShowFisheyePicker(bool show)
{
    if (!m_fisheyePicker)
        return;
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!show || !ctrl) {
        m_fisheyePicker->lower();
        m_fisheyePicker->hide();
        // The picker's own hide signal can lead here, so it is deleted later and the pointer
        // cleared at once; the next toggle makes a new one.
        m_fisheyePicker->deleteLater();
        m_fisheyePicker = nullptr;
        return;
    }
    m_fisheyePicker->setFisheyeModeView(static_cast<uint>(ctrl->GetState()->fisheyeMode));
    // The position below uses the picker's width and height, so its size must be settled first.
    m_fisheyePicker->adjustSize();
    // Centres the picker on the mouse but keeps it 3 pixels from the left edge: with a width of
    // 100, a mouse at 200 gives 149, and one at 20 gives 3 instead of -31.
    const int x = qMax(3, mapFromGlobal(QCursor::pos()).x() - m_fisheyePicker->width() / 2 - 1);
    m_fisheyePicker->move(x, height() - m_fisheyePicker->height() - kPickerBottomGap);
    m_fisheyePicker->raise();
    m_fisheyePicker->show();
}

int VideoCell::RunCellTaskAsync()
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return 0;
    // keyed by the cell as owner, so that the cell's destructor withdraws it whatever its key
    // under a new UUID text as its key
    AsyncTaskManager::Instance()->AddUniqueTask(
        QString(), [ctrl] { return QVariant(ctrl->Snapshot()); },
        [ctrl](const QVariant& result) {
            // Any non-zero code counts as failure. The path is read here because the controller
            // sets it while taking the snapshot.
            NotifySnapshotResult(result.toInt() != 0, ctrl->GetSnapshotPath());
        },
        {}, this);
    return 0;
}

// Call once per controller: these connections are not unique, so a second call would run each slot
// twice.
void VideoCell::BindActionCtrl(VideoActionCtrl* ctrl)
{
    if (!ctrl)
        return;
    ctrl->SetPlayerObserver(m_playerObserver);
    connect(ctrl, &VideoActionCtrl::sigZoomView, this, &VideoCell::OnZoomView);
    connect(ctrl, &VideoActionCtrl::sigFisheyeDewarp, this, &VideoCell::OnFisheyeDewarp);
    connect(ctrl, &VideoActionCtrl::sigFisheyeClicked, this, &VideoCell::ToggleFisheyePicker);
    connect(ctrl, &VideoActionCtrl::sigStopRenderView, this, &VideoCell::OnStopRenderView);
    connect(ctrl, &VideoActionCtrl::sigContinousSnapshot, this,
            [](int ret, const QString& path) { NotifyCellSnapshotResult(ret != 0, path); });
}

void VideoCell::leaveEvent(QEvent* event)
{
    Cell::leaveEvent(event);
    ShowFisheyePicker(false);
}

void VideoCell::resizeEvent(QResizeEvent* event)
{
    Cell::resizeEvent(event);
    // The picker was placed by the old cell size, so it is closed rather than moved.
    ShowFisheyePicker(false);
    LayoutRenderViews();
}
