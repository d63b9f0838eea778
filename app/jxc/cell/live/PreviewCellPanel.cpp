/*
 * Runs the panel that holds the live windows: it creates PreviewCell objects, hands them a tool
 * bar, puts channels into them and answers what they ask. A channel arrives as a PreviewParam
 * through one of the opening methods, goes to its window, and if it is marked smart also to the
 * smart controller, which CreateSmartCtrl has to make beforehand. Windows talk back through
 * OnCellRequest, which answers from the panel's layout and flags or turns the request into a
 * signal for the page. The context menu controller is one object shared by the panels, counted
 * from constructor to destructor and set up again for the selected window before it pops up.
 */
#include "cell/live/PreviewCellPanel.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewMenuCtrl.h"
#include "cell/live/SmartActionCtrl.h"
#include "cell/live/WindowRights.h"
#include "cell/live/bars/PreviewToolBar.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/panel/PanelShared.h"
#include "cell/video/FisheyeMode.h"

#include <QAction>
#include <QMenu>
#include <QMetaMethod>

namespace {
constexpr int kLivePageLabelOffset = 26;
// Answer for a request whose index names no live window; a remote configuration refused in full
// screen gets it too.
constexpr int kNoCell = -1;

using SharedLiveMenu = PanelShared<PreviewMenuCtrl>;

PreviewMenuCtrl* AcquireLiveMenu()
{
    // The count has to be read before Acquire: only the panel that finds no other holder builds
    // the menu, and later ones get it ready made.
    const bool first = SharedLiveMenu::Count() == 0;
    PreviewMenuCtrl* menu = SharedLiveMenu::Acquire();
    if (first)
        menu->BuildMenu();
    return menu;
}
} // namespace

PreviewCellPanel::PreviewCellPanel(QWidget* host) : CellPanel(host)
{
    // This hold on the shared menu is given back by the Release in the destructor, so the two must
    // stay paired.
    AcquireLiveMenu();
    m_menu = new VideoPanelMenu(this);
    BindPanelMenu(m_menu);
    connect(m_menu, &VideoPanelMenu::sigSnapshotAll, this, &PreviewCellPanel::SnapshotAll);
    connect(this, &CellPanel::sigCellSelected, this, &PreviewCellPanel::OnChnCellSelected);
}

PreviewCellPanel::~PreviewCellPanel()
{
    // the windows go first: they let go of the tool bar, whose answers the runner delivers
    for (int i = 0; i < GetCellCount(); ++i) {
        if (PreviewCell* cell = LiveCell(i))
            cell->SetToolBar(nullptr);
    }
    SharedLiveMenu::Release();
}

Cell* PreviewCellPanel::CreateCell()
{
    return new PreviewCell(this);
}

void PreviewCellPanel::InitCell(Cell* cell, int index)
{
    BindRequests(cell);
    CellPanel::InitCell(cell, index);
    if (auto* live = qobject_cast<PreviewCell*>(cell))
        live->SetToolBar(GetToolBar());
}

// Creates the fallback lazily, on the first call that finds no bar. It goes straight to the base
// setter and does not walk the windows, because InitCell hands each window its bar as it is set
// up. The static cast relies on SetToolBar below storing nothing but a SubWinToolbar or null.
SubWinToolbar* PreviewCellPanel::GetToolBar()
{
    // no page handed one: the live cells' own bar, with the workers that answer it
    if (!GetGridToolBar())
        VideoDisplayPanel::SetToolBar(PreviewCell::OwnToolBar());
    return static_cast<SubWinToolbar*>(GetGridToolBar());
}

// Gives a runner only while the live cells' own bar is in use; with a bar from the page, or none,
// the result is null and callers must check for it.
DeviceWorkerRunner* PreviewCellPanel::GetDefaultRunner() const
{
    const ZODUD::GridToolBar* bar = GetGridToolBar();
    return bar && bar == PreviewCell::OwnToolBar() ? PreviewCell::OwnToolBarWorkers() : nullptr;
}

// Made on first use and owned by the panel as its QObject parent, so callers must not delete it.
DeviceWorkerRunner* PreviewCellPanel::PtzWorkers()
{
    if (!m_ptzWorkers)
        m_ptzWorkers = new DeviceWorkerRunner(this);
    return m_ptzWorkers;
}

void PreviewCellPanel::SetToolBar(ZODUD::GridToolBar* given)
{
    // A bar of another type turns into null here, which takes the present bar away from the live
    // windows; the next GetToolBar call then falls back to their own bar.
    auto* toolBar = qobject_cast<SubWinToolbar*>(given);
    if (toolBar == GetGridToolBar())
        return;
    VideoDisplayPanel::SetToolBar(toolBar);
    for (int i = 0; i < GetCellCount(); ++i) {
        if (PreviewCell* cell = LiveCell(i))
            cell->SetToolBar(toolBar);
    }
}

void PreviewCellPanel::ClosePanel()
{
    for (int i = 0; i < GetCellCount(); ++i) {
        PreviewCell* cell = LiveCell(i);
        if (cell && PreviewCellRules::HasChannel(cell->Channel()))
            cell->CloseCell();
    }
}

int PreviewCellPanel::GetPageLabelOffset() const
{
    return kLivePageLabelOffset;
}

PreviewMenuCtrl* PreviewCellPanel::LiveMenu() const
{
    return SharedLiveMenu::Get();
}

PreviewCell* PreviewCellPanel::LiveCell(int index)
{
    return qobject_cast<PreviewCell*>(GetCellByIndex(index));
}

// Pages count from 1 and are spaced by the base layout, not by the split shown now. With a base
// layout of 16 windows, page 2 starts at index (2 - 1) * 16 = 16.
int PreviewCellPanel::PageFirst() const
{
    return (GetCurrentPage() - 1) * GetBaseLayout().GetCellCount();
}

// One past the last index of the page, counted with the split layout in use: a first index of 16
// and a split of 4 give 20, so the page holds 16 to 19.
int PreviewCellPanel::PageEnd() const
{
    return PageFirst() + GetSplitLayout().GetCellCount();
}

// The plan settles how many channels are opened and which window is selected afterwards. Its count
// must not exceed the size of params, since the loop indexes the vector by it.
void PreviewCellPanel::OpenChannels(int start, const QVector<PreviewParam>& params)
{
    const PreviewCellRules::OpenPlan plan =
        PreviewCellRules::PlanOpenChannels(start, params.size(), PageEnd(), m_smartCtrl != nullptr);
    // The page data is widened before any window is fetched: start 14 with 4 channels reports 18
    // windows.
    if (plan.count > 0)
        UpdatePageInfo(start + plan.count);
    for (int i = 0; i < plan.count; ++i) {
        auto* cell = qobject_cast<PreviewCell*>(GetCellByIndex(start + i, true));
        if (!cell)
            continue;
        // a cell just made beyond the page is not laid out: it waits for its page
        if (!GetPageCells().contains(cell))
            cell->SetState(CELL_STATE_HIDDEN, true);
        // The channel is set after the hidden state, because a window's OnRefresh does not start
        // the preview while that state is on.
        cell->SetChannel(params[i]);
        AttachSmart(params[i]);
    }
    SelectCell(plan.select);
}

void PreviewCellPanel::OpenChannelAt(int index, const PreviewParam& param)
{
    PreviewCell* cell = LiveCell(index);
    if (!cell)
        return;
    cell->SetChannel(param);
    AttachSmart(param);
    const int end = PageEnd();
    // The selection moves on, so that repeated opening at the selected window fills the page in
    // turn. On a page of 0 to 3, opening at 1 selects 2, and opening at 3 wraps to 0 because 4 is
    // not below the end.
    SelectCell(index + 1 < end ? index + 1 : PageFirst());
}

// Keys are window indexes. An index without a live window is skipped rather than created, and the
// selection stays where it was.
void PreviewCellPanel::OpenChannelMap(const QMap<int, PreviewParam>& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (PreviewCell* cell = LiveCell(it.key())) {
            cell->SetChannel(it.value());
            AttachSmart(it.value());
        }
    }
}

void PreviewCellPanel::AttachSmart(const PreviewParam& param)
{
    if (param.smart && m_smartCtrl)
        m_smartCtrl->AttachSmart(&param);
}

// A second call changes nothing, so the first callback stays in force. Channels already open are
// not gone through here; AttachSmart runs only as a channel is opened.
void PreviewCellPanel::CreateSmartCtrl(IJXCallback* callback)
{
    if (m_smartCtrl)
        return;
    m_smartCtrl = new SmartActionCtrl(this);
    m_smartCtrl->SetCallback(callback);
}

// Goes through the windows of all pages, not just the visible one, and leaves out those that are
// not playing.
void PreviewCellPanel::SnapshotAll()
{
    for (int i = 0; i < GetCellCount(); ++i) {
        PreviewCell* cell = LiveCell(i);
        if (cell && cell->TestState(CELL_STATE_WORKING))
            cell->RunCellTaskAsync();
    }
}

void PreviewCellPanel::SetLocalRecordAll(bool on)
{
    for (int i = 0; i < GetCellCount(); ++i) {
        PreviewCell* cell = LiveCell(i);
        if (cell && cell->TestState(CELL_STATE_WORKING))
            cell->SetLocalRecord(on);
    }
}

void PreviewCellPanel::ShowPageVideos(bool show)
{
    for (Cell* page : GetPageCells()) {
        auto* cell = qobject_cast<PreviewCell*>(page);
        if (cell && cell->TestState(CELL_STATE_WORKING))
            cell->GetPreviewCtrl()->ShowVideo(show);
    }
}

bool PreviewCellPanel::IsSelectedCellFisheye() const
{
    const auto* cell = qobject_cast<const PreviewCell*>(GetSelectedCell());
    return cell && FisheyeMode::IsDewarped(cell->GetPreviewCtrl()->GetPreviewState()->fisheyeMode);
}

// A negative index means the selected window, and stream 0 is the answer when none is selected.
// The choice depends on the split, on the window's place counted from the page's first index, and
// on whether it is maximized, so it has to be asked again when one of these changes.
int PreviewCellPanel::GetCellStream(int index)
{
    if (index < 0) {
        index = GetSelectedIndex();
        if (index < 0)
            return 0;
    }
    const Cell* cell = GetCellByIndex(index);
    return PreviewCellRules::StreamForCell(GetSplitLayout(), PageFirst(), index,
                                           cell && cell->TestState(CELL_STATE_MAXIMIZED));
}

// The code decides both what the argument holds (an index, a device id or a two-value list) and
// the type of the answer, so a change to a case must be matched where the window sends it.
QVariant PreviewCellPanel::OnCellRequest(unsigned code, const QVariant& argument)
{
    switch (code) {
    case PREVIEW_REQ_STREAM:
        return GetCellStream(argument.toInt());
    case PREVIEW_REQ_MAXIMIZE: {
        Cell* selected = GetSelectedCell();
        if (selected && !selected->TestState(CELL_STATE_MAXIMIZED)) {
            selected->ShowMaximized(size());
            EnterFlipMode();
        }
        return 0;
    }
    case PREVIEW_REQ_REMOTE_CONFIG: {
        const qlonglong device = argument.toLongLong();
        // Without a device id this is just a question: is the panel in full screen? With one, the
        // page is asked to open the configuration, unless full screen forbids it.
        if (device <= 0)
            return IsFullScreen();
        if (IsFullScreen())
            return kNoCell;
        emit sigRemoteConfig(static_cast<uint>(device));
        return 0;
    }
    case PREVIEW_REQ_COAXIAL:
        emit sigCoaxialControl(argument.toInt());
        return 0;
    case PREVIEW_REQ_PLAYBACK:
        emit sigNav2Playback();
        return 0;
    case PREVIEW_REQ_SYSTEM_CONFIG:
        emit sigSystemConfig();
        return 0;
    case PREVIEW_REQ_CHANNEL_STATUS: {
        PreviewCell* cell = LiveCell(argument.toInt());
        if (!cell)
            return kNoCell;
        ChannelStatusInfo info;
        const int rc = cell->GetChannelStatus(&info);
        // The page hears of the status only if the window could supply it; the window's own result
        // code goes back to the sender either way.
        if (rc == 0)
            emit sigChnStatusChanged(info.kind, info.itemId, info.channelId, info.opened);
        return rc;
    }
    case PREVIEW_REQ_STITCHING: {
        const QVariantList values = argument.toList();
        if (values.size() != 2)
            return 0;
        // the operator sets the distance on the whole picture: the window takes the panel
        const int index = values[0].toInt();
        const bool on = values[1].toBool();
        if (on)
            Enlarge(index);
        emit sigStitchingChanged(index, on);
        // a window whose stitching holds a running tour pauses it, and resumes it when it closes
        PreviewCell* cell = LiveCell(index);
        // The running flag is left set while the tour is paused, and that is how the closing call
        // knows there is a tour to resume. It is cleared before the resume signal goes out.
        if (cell && cell->IsCruiseRunning()) {
            if (on) {
                emit SignalCruiseStop();
            } else {
                cell->SetCruiseRunning(false);
                emit SignalCruiseResume();
            }
        }
        return 0;
    }
    case PREVIEW_REQ_ENLARGE:
        Enlarge(argument.toInt());
        return 0;
    // The list holds the window index and the action; a list of another length counts as a
    // refusal, without a notice.
    case PREVIEW_REQ_ACTION_ALLOWED: {
        const QVariantList values = argument.toList();
        return values.size() == 2 && MayAct(values[0].toInt(), values[1].toInt());
    }
    case PREVIEW_REQ_SWITCH_STREAM: {
        const QVariantList values = argument.toList();
        // Emitting a signal gives no answer, so the connection is tested first: false tells the
        // window that nobody will switch the stream, true that a listener was told.
        if (values.size() != 2 ||
            !isSignalConnected(QMetaMethod::fromSignal(&PreviewCellPanel::sigSwitchStream)))
            return false;
        const int index = values[0].toInt() < 0 ? GetSelectedIndex() : values[0].toInt();
        if (index < 0)
            return false;
        emit sigSwitchStream(index, values[1].toInt());
        return true;
    }
    case PREVIEW_REQ_CONNECTED: {
        PreviewCell* cell = LiveCell(argument.toInt());
        if (!cell || !isSignalConnected(QMetaMethod::fromSignal(&PreviewCellPanel::SignalGridConnected)))
            return false;
        emit SignalGridConnected(cell);
        return true;
    }
    case PREVIEW_REQ_AUTO_STREAM_CHANGED:
        emit SignalAutoStreamChanged(argument.toInt());
        return 0;
    case PREVIEW_REQ_TALK_OWNED:
        return m_talkOwnedByPage;
    case PREVIEW_REQ_RECORD_OWNED:
        return m_recordOwnedByPage;
    case PREVIEW_REQ_CLEAR_META:
        emit sigClearInMeta(argument.toInt());
        return 0;
    case PREVIEW_REQ_SMART_CLOSED: {
        PreviewCell* cell = LiveCell(argument.toInt());
        if (!cell)
            return kNoCell;
        // The smart controller is given the channel as the window still holds it, so the request
        // has to come before the window drops its channel.
        PreviewParam param;
        cell->GetChannel(&param);
        if (m_smartCtrl)
            m_smartCtrl->DetachSmart(&param);
        return 0;
    }
    default:
        return CellPanel::OnCellRequest(code, argument);
    }
}

// Everything is allowed while rights checking is off. A negative index stands for the selected
// window. A refusal is shown to the operator here, so callers need only obey the result.
bool PreviewCellPanel::MayAct(int index, int action)
{
    if (!m_rightsChecked)
        return true;
    const PreviewCell* cell = LiveCell(index < 0 ? GetSelectedIndex() : index);
    // an empty window holds nothing to refuse
    if (!cell || !PreviewCellRules::HasChannel(cell->Channel()))
        return true;
    const WindowRights::Verdict verdict =
        WindowRights::Decide(static_cast<WindowAction>(action), cell->Channel());
    if (!verdict.allowed)
        NotifyRefusal(verdict.title, verdict.text);
    return verdict.allowed;
}

void PreviewCellPanel::OnCellClicked(Cell* cell, const QPoint& pos)
{
    auto* live = qobject_cast<PreviewCell*>(cell);
    uint32_t device = 0;
    // The device id is filled in by the hit test and is used only when the click landed on the
    // password prompt.
    if (live && live->HitPasswordPrompt(pos, &device)) {
        emit sigDeviceRelogin(device);
        emit SignalGridReLogin(live);
    }
}

// The two signals have separate conditions: the first needs both a group and a channel id other
// than 0, the second a status that could be read. A window that is not playing sends neither.
void PreviewCellPanel::OnChnCellSelected(int index)
{
    PreviewCell* cell = LiveCell(index);
    if (!cell || !cell->TestState(CELL_STATE_WORKING))
        return;
    // the tree shows the selected window's channel
    if (cell->Channel().groupId != 0 && cell->Channel().channelId != 0)
        emit signalSelectView(cell->Channel().groupId, cell->Channel().channelId);
    ChannelStatusInfo info;
    if (cell->GetChannelStatus(&info) == 0)
        emit sigChnCellSelected(info.kind, info.itemId, info.channelId);
}

// A page menu that has entries takes precedence, and then the panel's own menu is not shown even
// if the page menu cannot be used for this window. An empty page menu falls through to the shared
// one.
void PreviewCellPanel::PopupCellMenu(const QPoint& globalPos, bool working)
{
    QMenu* pageMenu = MadeMenu();
    if (pageMenu && !pageMenu->isEmpty()) {
        // the page's own menu: the page sets it for the window first; an empty window has none
        auto* window = qobject_cast<PreviewCell*>(GetSelectedCell());
        if (!IsUsingMenu() || !window || !PreviewCellRules::HasChannel(window->Channel()))
            return;
        // The signal goes out before the popup so that directly connected slots can adapt the
        // entries to this window first.
        emit SignalMenuPopup(window);
        pageMenu->popup(globalPos);
        return;
    }
    PreviewMenuCtrl* menuCtrl = SharedLiveMenu::Get();
    auto* cell = qobject_cast<PreviewCell*>(GetSelectedCell());
    if (!menuCtrl || !cell)
        return;
    // The controller is shared, so its actions may still reflect another window; they are updated
    // first, and the panel's own limits on remote configuration and stream choice are laid over
    // the result.
    menuCtrl->UpdateForCell(cell->GetActionCtrl(), m_menu, working);
    menuCtrl->RemoteConfigAction()->setVisible(working && m_remoteConfigOffered);
    if (!m_streamChoiceEnabled)
        menuCtrl->StreamMenu()->setEnabled(false);
    // the page sets its own part of the menu for the window
    if (working)
        emit SignalMenuPopup(cell);
    m_menu->popup(globalPos);
}

// Does nothing in a layout of one window or when the window is already maximized, so a repeated
// request is harmless.
void PreviewCellPanel::Enlarge(int index)
{
    Cell* cell = GetCellByIndex(index);
    if (cell && !cell->TestState(CELL_STATE_MAXIMIZED) && GetSplitLayout().GetCellCount() > 1)
        cell->ShowMaximized(size());
}
