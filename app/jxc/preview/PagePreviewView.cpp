// The page's view: opening groups and channels into windows, the preview data written to the server and
// applied from its echo, screen pages, and saving the current screen page as a view.
#include "preview/PagePreview.h"
#include "preview/session/LiveViewSession.h"

#include "base/tour/CruiseManager.h"

#include "preview/layout/PreviewLayoutRules.h"
#include "preview/open/PreviewOpenRules.h"
#include "preview/view/PanelView.h"
#include "preview/view/SaveViewDlg.h"
#include "ui_PagePreview.h"

#include "base/VMSAppEvent.h"
#include "preview/rules/PreviewPageRules.h"
#include "preview/tree/GroupChanWidget.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/panel/CellState.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kRightPreview = 9;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

bool MayPreview(uint32_t channelId, uint32_t groupId)
{
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        kRightPreview, __AolAct{true, static_cast<int>(channelId), static_cast<int>(groupId), 0});
}

// Reads a record and checks its kind. The result is null both when nothing is stored under the id
// and when the record is of another type, so callers need a single test. Share gives the result a
// reference of its own, as record drops its reference on return.
template <class T> RefPtr<T> Stored(JXCServer* server, uint32_t type, uint32_t id)
{
    RefPtr<IVMSData> record(JXCGetVMSObject(server, type, id));
    return RefPtr<T>::Share(dynamic_cast<T*>(record.get()));
}

// What a live cell needs of a grid record.
PreviewParam ParamOf(const IVMSDataPanelGrid* grid)
{
    PreviewParam param;
    param.groupId = grid->GetGroupID();
    param.deviceId = grid->GetDevID();
    param.channelId = grid->GetChanID();
    // A negative index or stream means "not set" and is raised to 0 before the cast. Without that,
    // -1 would become 4294967295 in the unsigned field.
    param.channelIndex = static_cast<uint32_t>(qMax(0, grid->GetChanIndex()));
    param.stream = static_cast<uint32_t>(qMax(0, grid->GetStream()));
    param.enabled = grid->IsEnabled() ? 1 : 0;
    return param;
}

// Both notices may show for one opening. The case where every channel is denied is not handled
// here: OpenItems reports it and stops before this call.
void NotifyOpening(const PreviewOpenRules::Result& result)
{
    if (result.notice == PreviewOpenRules::Notice::SomeDenied)
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    if (result.truncated)
        Notify("K2356_Fail", "K6881_UpperLimit", 1);
}
} // namespace

// ---- Opening -----------------------------------------------------------------------------------------

bool PagePreview::MayWatch(uint32_t channelId, uint32_t groupId)
{
    // Gives the tour's hooks the same check that opening by hand uses, so both ways refuse the
    // same channels.
    return MayPreview(channelId, groupId);
}

// Opens a channel for the tour straight in its window. The grid record made here never enters the
// view, so the saved view is unchanged and can be applied again when the tour ends.
void PagePreview::OpenInWindow(int window, uint32_t groupId, uint32_t channelId, int stream, bool tourLogo)
{
    // The second argument asks the panel to make the cell if it is not there yet, so a tour can
    // use a window that has not been shown before.
    auto* cell = qobject_cast<PreviewCell*>(m_panel->GetCellByIndex(window, true));
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetIndex(window);
    grid->SetGroupID(groupId);
    grid->SetChanID(channelId);
    grid->SetIsCruiseShowLogo(tourLogo);
    if (!cell || FillGridData(Server(), grid.get(), stream < 0 ? -1 : stream) != 0)
        return;
    // The hidden state is set before the channel, so a window on another screen page does not
    // start as if it were visible.
    if (!m_panel->GetPageCells().contains(cell))
        cell->SetState(CELL_STATE_HIDDEN, true);
    cell->SetChannel(ParamOf(grid.get()));
}

void PagePreview::ResetWindowAt(int window)
{
    ResetWindow(m_panel->LiveCell(window));
}

// With no window selected the index is -1, which becomes window 0.
void PagePreview::OnAddChannel(const QString& info)
{
    const int index = qMax(0, m_panel->GetSelectedIndex());
    OnAddChannelIndex(index, info);
}

// Opens what was dragged or picked: a whole group, listed channels of a group, or a saved view.
// What the message's ids stand for depends on its source type, so they are read only inside the
// matching case.
int PagePreview::OnAddChannelIndex(int index, const QString& info)
{
    if (RefusedByTour())
        return -1;
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    // drops may come from anywhere on the desktop: only a whole, known message opens anything
    if (message->LoadJsonString(info.toUtf8()) != 0 || !message->IsValid() || message->GetIDs().isEmpty()) {
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OnAddChannelIndex", "!OnAddChannel- error data\n");
        return -1;
    }
    const std::vector<uint32_t> ids(message->GetIDs().cbegin(), message->GetIDs().cend());
    switch (message->GetSoruceType()) {
    case PreviewDragDropMSg::Group:
        return OpenGroup(ids, index);
    case PreviewDragDropMSg::VideoItems:
        return OpenGroupChannels(message->GetGroupId(), ids, index);
    case PreviewDragDropMSg::SavedView: {
        // the view the message names: the one the operator dragged
        RefPtr<IVMSData> view(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_VIEW, ids[0]));
        // A view that no longer exists arrives as null, which OnPlayView ignores. The 0 returned
        // below says that the message was understood, not that the view is playing.
        OnPlayView(view.get());
        return 0;
    }
    default:
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OnAddChannelIndex", "!OnAddChannel- error data[2]\n");
        return -1;
    }
}

// Opens one whole group. Only the first id is used, and the items keep the group's order, which is
// the order in which they are offered windows.
int PagePreview::OpenGroup(const std::vector<uint32_t>& ids, int start)
{
    const RefPtr<IVMSDataGRP> group =
        ids.empty() ? RefPtr<IVMSDataGRP>() : Stored<IVMSDataGRP>(Server(), VMS_OBJ_GRP, ids[0]);
    if (!group) {
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OpenGroup", "!OnAddChannel- no such group\n");
        return -1;
    }
    std::vector<uint32_t> items;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        items.push_back(group->GetVideoItemByIndex(i)->GetID());
    // The last argument turns on the readable test in OpenItems, so channels that cannot be read
    // are skipped here. OpenGroupChannels passes false.
    return OpenItems(group.get(), items, start, true);
}

int PagePreview::OpenGroupChannels(uint32_t groupId, const std::vector<uint32_t>& ids, int start)
{
    const RefPtr<IVMSDataGRP> group = Stored<IVMSDataGRP>(Server(), VMS_OBJ_GRP, groupId);
    if (!group) {
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OpenGroupChannels", "!OnAddChannel- no such group\n");
        return -1;
    }
    return OpenItems(group.get(), ids, start, false);
}

// Tells whether a window already shows this item, so that opening it again does not interrupt the
// picture. Group, channel and stream must all match.
bool PagePreview::IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId)
{
    const IVMSDataGRPVideoItem* video = group->GetVideoItem(itemId);
    PreviewCell* cell = m_panel->LiveCell(window);
    // The item's stream is raised to at least 0 just as ParamOf does for the cell. An item with
    // stream -1 is shown as stream 0, and without this it would never match its own window.
    return video && cell && cell->TestState(CELL_STATE_WORKING) &&
           cell->Channel().groupId == group->GetID() && cell->Channel().channelId == itemId &&
           static_cast<int>(cell->Channel().stream) == qMax(0, video->GetStreamType());
}

// Lets PreviewOpenRules::Plan decide which item goes into which window and answers its questions
// through the steps below. The placed items gather in a list, which is merged into the view in one
// go at the end, so one opening causes at most one write.
int PagePreview::OpenItems(const IVMSDataGRP* group, const std::vector<uint32_t>& items, int start,
                           bool readChannels)
{
    RefPtr<IVMSList> grids(IVMSList::CreateObject());
    const auto item = [&items](int position) { return items[static_cast<size_t>(position)]; };
    // The steps refer to locals of this function, so they must not be kept beyond it. A position
    // is an index into items, not a channel id.
    PreviewOpenRules::Steps steps;
    // a whole group skips the channels that cannot be read; listed channels all count
    if (readChannels) {
        steps.readable = [&](int position) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            if (JXCGetChn(Server(), item(position), channel.get()) != 0)
                return false;
            // the tree that shows online channels only opens only those
            return !m_groupPanel->IsOnlineOnly() || m_groupPanel->IsChannelOnline(channel->GetDeviceId());
        };
    }
    steps.allowed = [&](int position) { return MayPreview(item(position), group->GetID()); };
    steps.keeps = [&](int position, int window) {
        return IsSameStreamPlaying(window, group, item(position));
    };
    steps.place = [&](int position, int window) {
        const IVMSDataGRPVideoItem* video = group->GetVideoItem(item(position));
        // An id may name a channel that has left the group since the drag or the listing. It takes
        // no window.
        if (!video)
            return false;
        // the window lets go of what it did for its last channel (talk, recording, PTZ) before it is reused
        if (PreviewCell* reused = m_panel->LiveCell(window);
            reused && PreviewCellRules::HasChannel(reused->Channel()))
            ResetWindow(reused);
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetGroupID(group->GetID());
        grid->SetDevID(video->GetDevId());
        grid->SetChanID(video->GetID());
        grid->SetIndex(window);
        // the item's own stream
        if (FillGridData(Server(), grid.get(), -1) != 0)
            return false;
        // Only the list changes here. The window opens later, when the merged view is applied.
        grids->Add(grid.get());
        return true;
    };
    // the panel holds at most its cap of windows: what does not fit is refused, and the operator told
    const PreviewOpenRules::Result result =
        PreviewOpenRules::Plan(static_cast<int>(items.size()), start, PreviewLayoutRules::kWindowCap, steps);
    if (result.notice == PreviewOpenRules::Notice::AllDenied) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return -1;
    }
    NotifyOpening(result);
    // The selection moves on to the window after the last one used, so the next opening continues
    // there. Past the end it returns to the first: with 16 cells, a next of 16 selects window 0.
    m_panel->SelectCell(result.next < m_panel->GetCellCount() ? result.next : 0);
    MergeGridsIntoView(grids.get());
    return 0;
}

int PagePreview::FillGridData(JXCServer* server, IVMSDataPanelGrid* grid, int stream)
{
    return LiveViewSession::FillGrid(server, grid, stream);
}

void PagePreview::MergeGridsIntoView(IVMSList* grids)
{
    // When the merge reports no change, nothing is written, so opening what is already there
    // causes no echo.
    if (m_session->MergeGrids(grids))
        SaveMetaData(true, true);
}

// ---- The preview data and its echo ---------------------------------------------------------------------

void PagePreview::SaveMetaData(bool withPage, bool dirty)
{
    // withPage says whether the panel's page goes into the record. UpdatePageLabel passes false
    // because it has already put the target page there while the panel still shows the old one.
    m_session->WriteView(withPage, m_panel->GetCurrentPage(), dirty);
}

// A view that could be read is applied in the same way as an echo, and then the side panels take
// their saved state. A newly created view has no such state, so only the PTZ panel gets its
// default. If neither came about, nothing changes.
void PagePreview::LoadMeta(int meta)
{
    bool created = false;
    const RefPtr<IVMSDataPRE> view = m_session->ReadView(meta, &created);
    if (view) {
        OnMetaUpdated(view.get());
        ApplyPanelState();
    } else if (created) {
        SetPtzPanelState(PreviewPageRules::kPtzShown);
    }
}

int PagePreview::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!IsReady() || !event)
        return -1;
    // The session decides what an event means for this page, and the switch only passes it on. For
    // a deletion the new record may be null, so the handlers also get the previous one.
    const LiveViewSession::Echo echo = m_session->Classify(event);
    switch (echo.kind) {
    case LiveViewSession::EchoKind::Device:
        OnDeviceUpdated(echo.record, echo.previous);
        break;
    case LiveViewSession::EchoKind::GroupDeleted:
    case LiveViewSession::EchoKind::GroupChanged:
        // Saved views are pruned for every group event. The live windows are refreshed only when
        // the record really is a group of channels.
        PruneSavedViews(echo.record, echo.previous);
        if (dynamic_cast<IVMSDataGRP*>(echo.record ? echo.record : echo.previous))
            RefreshGroupWindows(echo.record, echo.previous);
        break;
    case LiveViewSession::EchoKind::ChannelState:
        UpdateChannelState(echo.record);
        // a channel that came back online opens in the windows that wait for it
        if (m_state.preview && m_state.loaded)
            ApplyGrids();
        break;
    case LiveViewSession::EchoKind::Tour:
        return OnCruizeMetaChangedEvent(event);
    case LiveViewSession::EchoKind::OwnView:
        // the page's own view came back: a tour gives the windows back to it
        if (IsTourRunning())
            EndTour();
        // This must follow EndTour: ApplyGrids returns at once while a tour runs, so the view
        // would otherwise not be put back into the windows.
        OnMetaUpdated(echo.view);
        break;
    case LiveViewSession::EchoKind::None:
        break;
    }
    return 0;
}

// Works in two passes: the grids of the device are refilled and their windows closed, then
// OnMetaUpdated applies the view and opens them again. Without a previous record there is nothing
// to compare, so it returns -1.
int PagePreview::OnDeviceUpdated(IVMSData* record, IVMSData* previous)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    const auto* before = dynamic_cast<const IVMSDataDEV*>(previous);
    if (!device || !before)
        return -1;
    if (!m_state.preview)
        return -1;
    // a window whose device could not be reached waits for it: a device that comes online or gets new
    // credentials opens its windows again; a new name opens none
    if (!PreviewOpenRules::DeviceReopens(*device, *before))
        return 0;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDeviceUpdated",
                    "ppv========================>dev url/key changed ,updating preview===!");
    if (!m_state.loaded)
        return 0;
    for (const auto& grid : m_state.preview->Grids()) {
        if (grid->GetDevID() != device->GetID())
            continue;
        VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDeviceUpdated",
                        "ppv========================>dev url/key changed ,close related grids=> %d",
                        grid->GetIndex());
        // The record is refilled before its window closes, so the reopening already uses the new
        // address. The stream -1 asks for the item's own stream.
        FillGridData(Server(), grid.get(), -1);
        if (device->GetAccessKey() != before->GetAccessKey())
            grid->SetAccessKey(device->GetAccessKey());
        ReopenPlay(m_panel->GetIndexGrid(grid->GetIndex()));
    }
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDeviceUpdated",
                    "ppv========================>dev url/key changed ,rebuild all grids");
    // Null stands for no new record: the view at hand is applied once more, which opens the
    // windows closed in the loop.
    OnMetaUpdated(nullptr);
    return 0;
}

// This is only the first half of a reopening. The caller must see to it that the view is applied
// afterwards, or the window stays closed. A null window or one without a channel is left alone.
void PagePreview::ReopenPlay(PreviewCell* window)
{
    // the window closes and takes its channel again from the refilled record (OnMetaUpdated)
    if (window && PreviewCellRules::HasChannel(window->Channel()))
        window->CloseCell();
}

void PagePreview::PruneSavedViews(IVMSData* record, IVMSData* previous)
{
    m_session->PruneSavedViews(record, previous);
}

// Brings windows and view in line with a changed or deleted group. Channels still in the group
// keep their window, and channels that left it lose both window and grid record.
void PagePreview::RefreshGroupWindows(IVMSData* record, IVMSData* previous)
{
    if (!m_state.preview)
        return;
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record);
    const auto* before = dynamic_cast<const IVMSDataGRP*>(previous);
    // A deleted group has no new record, so the id comes from the previous one. 0 means that
    // neither was a group.
    const uint32_t groupId = group ? group->GetID() : before ? before->GetID() : 0;
    if (groupId == 0)
        return;
    bool removed = false;
    for (IVMSDataPanelGrid* grid : m_state.preview->GetGridByGroup(groupId)) {
        const IVMSDataGRPVideoItem* item = nullptr;
        // With the group deleted this loop does not run, item stays null and every window of the
        // group is let go. The match is by device and channel index, so an item that got a new id
        // still finds its window.
        for (int i = 0; group && i < group->GetVideoItemCount(); ++i) {
            const IVMSDataGRPVideoItem* candidate = group->GetVideoItemByIndex(i);
            if (candidate->GetDevId() == grid->GetDevID() &&
                candidate->GetChnIndex() == grid->GetChanIndex()) {
                item = candidate;
                break;
            }
        }
        if (item && before) {
            // the channel stays in the group: its window follows the item's address when it changed
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            PreviewCell* window = m_panel->GetIndexGrid(grid->GetIndex());
            if (!window || IsTourRunning() || JXCGetDev(Server(), grid->GetDevID(), device.get()) != 0)
                continue;
            // The old address is kept before FillGridData overwrites it, as it is needed for the
            // comparison below.
            const QString shown = grid->StreamURL();
            FillGridData(Server(), grid, grid->GetStream() < 0 ? -1 : grid->GetStream());
            // Only the part up to the cloud id counts, so a difference behind it does not
            // interrupt a playing window. An empty new address does not close the window either,
            // since there would be nothing to open in its place.
            if (PreviewPageRules::CutAtCloudId(shown) != PreviewPageRules::CutAtCloudId(grid->StreamURL()) &&
                !grid->StreamURL().isEmpty())
                ReopenPlay(window);
            continue;
        }
        // the channel left the group (or the group went): its window closes and the view lets it go
        if (!IsTourRunning()) {
            PreviewCell* window = m_panel->GetIndexGrid(grid->GetIndex());
            ResetWindow(window);
            if (window)
                window->CloseCell();
        }
        // While a tour runs the windows are left to it and only the record goes. This is the last
        // use of grid in the loop, because the view drops the record here.
        m_state.preview->RemoveGridByIndex(grid->GetIndex());
        removed = true;
    }
    // With something removed, the changed view is written and the windows follow its echo.
    // Otherwise ApplyGrids is needed at once, to open again what ReopenPlay closed above.
    if (removed)
        SaveMetaData(false, true);
    else if (m_state.loaded)
        ApplyGrids();
}

void PagePreview::UpdateChannelState(IVMSData* record)
{
    const auto* channel = dynamic_cast<const IVMSDataCHN*>(record);
    if (!channel)
        return;
    // A channel may belong to several groups, so each group that holds it gets the new status in
    // both trees. The trees are told to refresh once, after the loop.
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList2(Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        if (!group || !group->GetVideoItem(channel->GetID()))
            continue;
        m_groupPanel->SetChannelStatus(group->GetID(), static_cast<int>(channel->GetID()),
                                       channel->GetStatus());
        m_viewPanel->SetChannelStatus(group->GetID(), static_cast<int>(channel->GetID()),
                                      channel->GetStatus());
    }
    emit sigGroupTreeFlush();
}

// Gathers bursts of status events into one pass: ten events arriving before the timer fires lead
// to a single ApplyGrids, because the pending flag turns the later nine away.
int PagePreview::OnAppEvent(VMSAppEvent* event)
{
    // a device's status changed: windows that could not reach it take their channel again, once the
    // device page has taken the new status
    if (!event || static_cast<int>(event->type()) != VMS_EVT_STATUS || !m_state.loaded || !m_state.preview ||
        m_state.reapplyPending)
        return 0;
    m_state.reapplyPending = true;
    // The timer is bound to the page, so it does not fire after the page is destroyed. The view is
    // tested again inside, as the page may have been closed or lost its view in the meantime.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the grids are applied, so a status event that arrives during that work
        // can ask for a new pass.
        m_state.reapplyPending = false;
        if (m_state.loaded && m_state.preview)
            ApplyGrids();
    });
    return 0;
}

// Takes a new view record, or goes on with the present one when given null, and brings everything
// that depends on it up to date. All changes of the view end here, so it must be able to run
// repeatedly.
int PagePreview::OnMetaUpdated(IVMSData* record)
{
    m_session->TakeView(record);
    if (!m_state.preview)
        return -1;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnMetaUpdated", ">>>>>>>>>>>>>>>>page: %d",
                    m_state.preview->GetCurPage());
    // This has to come first: ApplyGrids hands these records to the cells and MarkPlayingChannels
    // reads their stream addresses, so both would work with stale data before the refill.
    RefillGridRecords(m_state.preview.get());
    // a page that is not open keeps no windows: it applies its view when it opens
    if (m_state.loaded)
        ApplyGrids();
    MarkPlayingChannels();
    // Runs after the grids are applied, since it puts its message on the windows, and those may
    // only have been made by that step.
    StopOnvifThirdStreams();
    RefreshPtzBinding();
    return 0;
}

void PagePreview::RefillGridRecords(IVMSDataPRE* view)
{
    LiveViewSession::RefillGrids(Server(), view);
}

// ApplyGrids merely skips these grids, so such a window may still play its earlier stream. Here
// the message is set and the video stopped.
void PagePreview::StopOnvifThirdStreams()
{
    if (!m_state.preview)
        return;
    for (const auto& grid : m_state.preview->Grids()) {
        PreviewCell* window = m_panel->GetIndexGrid(grid->GetIndex());
        if (!window || grid->GetStream() != PreviewActionCtrl::kStreamThird ||
            IsNotOnvifDevice(grid->GetDevID()))
            continue;
        window->SetErrMsg(Tr("K6919_NonSupport"));
        window->StopVideo();
    }
}

// Makes the windows match the view: layout first, then each grid's window, then the windows that
// the view no longer claims. Callers must make sure that a view is loaded, as it is used here
// without a test.
void PagePreview::ApplyGrids()
{
    // the windows are the tour's until it ends
    if (m_cruise && m_cruise->IsCruiseRunning())
        return;
    // The layout comes before the cells, because it decides how many windows there are and which
    // of them are on the current page.
    RebuildLayout();
    std::set<int> held;
    for (const auto& grid : m_state.preview->Grids()) {
        auto* cell = qobject_cast<PreviewCell*>(m_panel->GetCellByIndex(grid->GetIndex(), true));
        if (!cell)
            continue;
        // Noted before the checks below that skip a grid. If unchanged windows were not in the
        // set, the closing step at the end would take them for leftovers.
        held.insert(grid->GetIndex());
        const PreviewParam param = ParamOf(grid.get());
        const PreviewParam& shown = cell->Channel();
        // A window that already shows the same channel, group and stream keeps playing, so an echo
        // does not make the picture flicker. For the same reason a changed address alone opens
        // nothing here: ReopenPlay has to close the window first.
        if (PreviewCellRules::HasChannel(shown) && shown.channelId == param.channelId &&
            shown.groupId == param.groupId && shown.stream == param.stream)
            continue;
        // an ONVIF device has no third stream: its window says so rather than open
        if (grid->GetStream() == PreviewActionCtrl::kStreamThird && !IsNotOnvifDevice(grid->GetDevID()))
            continue;
        // a cell just made beyond the page waits for its page
        if (!m_panel->GetPageCells().contains(cell))
            cell->SetState(CELL_STATE_HIDDEN, true);
        cell->SetGridData(grid.get());
    }
    const auto showsChannel = [this](int index) {
        const PreviewCell* cell = m_panel->LiveCell(index);
        return cell && PreviewCellRules::HasChannel(cell->Channel());
    };
    // What remains are windows that show a channel but have no grid in the view, such as those
    // left over after a view with fewer channels was loaded.
    for (int index : m_session->WindowsToClose(m_panel->GetCellCount(), held, showsChannel))
        ResetWindow(m_panel->LiveCell(index));
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ApplyGrids", "view of %d windows applied",
                    static_cast<int>(held.size()));
}

// Tells the trees which channels play by comparing with the last round. With A and B marked before
// and B and C playing now, A gets 0 while B and C get 1.
void PagePreview::MarkPlayingChannels()
{
    std::vector<std::pair<uint32_t, uint32_t>> playing;
    if (m_state.preview) {
        for (const auto& grid : m_state.preview->Grids()) {
            // A channel counts as playing when its record has a stream address, whatever its
            // window shows. One that is open in two windows is listed twice, so it stays marked
            // until both records are gone.
            if (!grid->StreamURL().isEmpty())
                playing.emplace_back(grid->GetGroupID(), grid->GetChanID());
        }
    }
    for (const auto& channel : m_state.marked) {
        if (std::find(playing.begin(), playing.end(), channel) == playing.end())
            emit m_panel->signalPlayStatusChanged(channel.first, channel.second, 0);
    }
    for (const auto& channel : playing)
        emit m_panel->signalPlayStatusChanged(channel.first, channel.second, 1);
    // Kept for the next call, which can only unmark the channels it finds here.
    m_state.marked = playing;
}

// ---- Layout and screen pages ---------------------------------------------------------------------------

void PagePreview::RebuildLayout()
{
    if (!m_state.preview)
        return;
    // Applies the view's layout and page to the panel. The second argument asks for a built-in
    // layout, hence the negated flag.
    const SplitLayout layout =
        MakePanelLayout(m_state.preview->GetLayoutID(), !m_state.preview->IsUserDefinedLayout());
    // The layout received may not be the one asked for, and the record then takes over what is
    // really shown. The flags are opposites, so equal values mean that they disagree. Nothing is
    // written to the server here.
    if (static_cast<uint32_t>(layout.GetId()) != m_state.preview->GetLayoutID() ||
        layout.IsBuiltIn() == m_state.preview->IsUserDefinedLayout()) {
        m_state.preview->SetLayoutID(static_cast<uint32_t>(layout.GetId()));
        m_state.preview->SetUserDefinedLayout(!layout.IsBuiltIn());
    }
    if (layout.IsValid()) {
        VMSDBG_Printf_f(kLogMask, 1, "PagePreview::RebuildLayout", "goto: %d", m_state.preview->GetCurPage());
        // Window indexes start at 0, so a highest grid index of 20 asks for 21 windows. The count
        // of grids would be too small when windows in between are empty.
        m_panel->SetSplitLayout(layout, m_state.preview->GetCurPage(), m_state.preview->MaxGridIndex() + 1);
    }
    UpdatePageLabel(0);
    if (m_panel->GetSelectedIndex() >= 0)
        OnPanelGridPressed(m_panel->GetSelectedIndex());
}

// With step 0 it only refreshes the label, and with -1 or 1 it also asks for another page. A
// target outside the range is ignored: on page 3 of 3 a step of 1 gives 4 and nothing happens.
void PagePreview::UpdatePageLabel(int step)
{
    if (!m_panel)
        return;
    const int target = m_panel->GetCurrentPage() + step;
    if (target <= 0 || target > m_panel->GetPageCount())
        return;
    m_ui->labelPage->setText(QStringLiteral("%1/%2").arg(target).arg(m_panel->GetPageCount()));
    // The test for step 0 matters because RebuildLayout calls this on every applied echo. Writing
    // then would cause another echo, and the two would keep each other going.
    if (step != 0 && m_state.preview) {
        // the panel turns when the server echoes the page
        m_state.preview->SetCurPage(target);
        SaveMetaData(false, true);
    }
}

// ---- Saved views ---------------------------------------------------------------------------------------

int PagePreview::BuildViewFromPage(IVMSDataPanelVIEW* target)
{
    if (!target || !m_state.preview)
        return -1;
    const QList<Cell*>& cells = m_panel->GetPageCells();
    // The base is the lowest window index on the page, so the saved view counts from 0. On a page
    // with windows 9 to 17 the base is 9 and window 12 is saved as 3. The start value only has to
    // exceed any real index.
    int base = 99999;
    for (const Cell* cell : cells)
        base = qMin(base, cell->GetIndex());
    for (const Cell* cell : cells) {
        const IVMSDataPanelGrid* grid = m_state.preview->GetGridByIndex(cell->GetIndex());
        // A window without a record is simply left out. The others keep their distance from the
        // base, so the gap appears again when the view is played.
        if (!grid)
            continue;
        // The grid is cloned because its index changes. Renumbering the original would move the
        // window in the live view.
        RefPtr<IVMSDataPanelGrid> copy(static_cast<IVMSDataPanelGrid*>(grid->Clone()));
        copy->SetIndex(cell->GetIndex() - base);
        target->AddGrid(copy.get());
    }
    const SplitLayout& layout = m_panel->GetSplitLayout();
    target->SetLayoutID(static_cast<uint32_t>(layout.GetId()));
    target->SetUserDefinedLayout(!layout.IsBuiltIn());
    return 0;
}

// Replaces the windows of the view selected in the tree with those of the current page, after
// asking the operator. on_btnSaveView_clicked is the way to save under a new name.
void PagePreview::SaveView()
{
    if (RefusedByTour())
        return;
    auto* selected = dynamic_cast<IVMSDataPanelVIEW*>(m_viewPanel->GetCurrentData());
    if (!selected || !m_state.preview)
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K0009_Save"), Tr("K0855_SaveView"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    // The copy carries over what the stored view has besides its windows, and only the grids are
    // replaced. Working on a copy leaves the tree's record as it was if the build or the update
    // fails.
    view->Copy(selected, 1);
    view->RemoveAllGrids();
    if (BuildViewFromPage(view.get()) != 0)
        return;
    if (JXCUpdateView(Server(), view.get()) == 0)
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
    else
        Notify("K2356_Fail", "K0645_SaveFailed", 1);
}

// Loads a saved view into the live one without the channels the operator may not watch. The
// windows open when the written view comes back, not in this call.
void PagePreview::OnPlayView(IVMSData* data)
{
    if (RefusedByTour())
        return;
    auto* stored = dynamic_cast<IVMSDataPanelVIEW*>(data);
    if (!stored || stored->GetObjectID() != VMS_OBJ_PANEL_VIEW || !m_state.preview)
        return;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    // Denied grids are removed from this copy, so the stored view keeps them for operators who
    // have the rights.
    view->Copy(stored, 1);
    const int count = view->GetGridsCount();
    int denied = 0;
    // The loop runs backwards because a removal shifts the entries behind it: going forwards, the
    // grid after a removed one would be skipped. The removal itself takes the grid's window index,
    // not its place in the list.
    for (int i = count - 1; i >= 0; --i) {
        const IVMSDataPanelGrid* grid = view->GetGridByListIndex(i);
        if (!MayPreview(grid->GetChanID(), grid->GetGroupID())) {
            view->RemoveGridByIndex(grid->GetIndex());
            ++denied;
        }
    }
    // The count was taken before anything was removed, so it can be compared with the number
    // denied. A view that was empty from the start is not an error: it passes and clears the
    // windows.
    if (count > 0 && denied == count) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return;
    }
    if (denied > 0)
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    // The current windows are stopped and closed before the view's grids are exchanged, and the
    // write comes last, so the server gets the complete new set in one record.
    OnAllStopPlay();
    m_panel->CloseAllPanel();
    m_state.preview->RemoveAllGrids();
    m_state.preview->CopyfromView(view.get());
    SaveMetaData(true, true);
    emit sigViewStatusChanged(false);
}

// Saves the current page under the name the operator enters. A name the operator already uses
// leads to a question and, on yes, to an update of that view instead of a second one.
void PagePreview::on_btnSaveView_clicked()
{
    if (RefusedByTour())
        return;
    SaveViewDlg dialog(this);
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    if (BuildViewFromPage(view.get()) != 0)
        return;
    view->SetName(dialog.GetName());
    // The view can be used without a test here, because BuildViewFromPage returns -1 when there is
    // none. The user id must be set before the search below, which compares it.
    view->SetUsrID(m_state.preview->GetUsrID());
    // a name is looked up among the operator's own views only: another user's view is never replaced
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetViewList(Server(), views.get());
    bool replace = false;
    for (int i = 0; i < views->GetCount(); ++i) {
        const auto* stored = dynamic_cast<const IVMSDataPanelVIEW*>(views->At(i));
        if (stored && stored->GetUsrID() == view->GetUsrID() && stored->GetName() == view->GetName()) {
            // Taking over the stored id is what makes the update replace that view. A view without
            // a match keeps its fresh record and is created.
            view->SetID(stored->GetID());
            replace = true;
            break;
        }
    }
    // The question comes before anything is sent, so answering no leaves the stored view
    // untouched.
    if (replace &&
        ZODUD::MessageBox::Warning(this, Tr("K0874_TipDuplicateViewName"), Tr("K0873_DuplicateViewName"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int rc = replace ? JXCUpdateView(Server(), view.get()) : JXCCreateView(Server(), view.get());
    if (rc == 0)
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
    else
        Notify("K2356_Fail", "K0645_SaveFailed", 1);
}

void PagePreview::OnPlayView()
{
    // The overload below makes the same test. Returning here first keeps the operator from getting
    // the notice twice.
    if (RefusedByTour())
        return;
    OnPlayView(m_viewPanel->GetCurrentData());
}

// ---- Side panels -----------------------------------------------------------------------------------------

void PagePreview::on_btnShowOrHide()
{
    // The new state is the opposite of what the control box shows now. It is read from the widget
    // rather than the record, so the button also works without a loaded view.
    const bool show = !m_ui->wLeftCtrlBox->isVisible();
    m_ui->wLeftCtrlBox->setVisible(show);
    m_ui->widget_ptz->setVisible(show);
    if (show)
        m_ui->widget_ptz->setMaximumHeight(PreviewPageRules::kPtzAreaHeight);
    m_ui->btnShowOrHide->setIcon(
        QIcon(show ? QStringLiteral(":res/default/image/preview/btn_gud_retract.png")
                   : QStringLiteral(":res/default/image/preview/btn_gud_expand.png")));
    // The choice goes into the record in memory only. It reaches the server with the next write of
    // the view.
    if (m_state.preview)
        m_state.preview->SetShowControl(show);
}

void PagePreview::OnToolBoxCollpesing(int index, bool collapse)
{
    if (!m_state.preview)
        return;
    // Tab 0 is the group tree and tab 1 the saved views, in the same order as ApplyPanelState
    // restores them. Other tabs are not remembered. As with the control box, nothing is written to
    // the server here.
    if (index == 0)
        m_state.preview->SetGroupCollapsed(collapse);
    else if (index == 1)
        m_state.preview->SetViewCollapsed(collapse);
}

void PagePreview::ApplyPanelState()
{
    if (!m_state.preview)
        return;
    // Kept in a local because it is needed twice: for the PTZ panel itself and for the control box
    // below.
    const int ptz = m_state.preview->GetPtzCollapsed();
    SetPtzPanelState(ptz);
    // the tabs as they were, group first; a collapse told back is already in the record
    m_toolBox->SetCollapse(0, m_state.preview->GetGroupCollapsed());
    m_toolBox->SetCollapse(1, m_state.preview->GetViewCollapsed());
    const bool shown = m_state.preview->GetShowControl();
    // A maximised PTZ panel keeps the control box hidden even when the controls are shown. The PTZ
    // area and the button's icon follow the shown flag alone.
    m_ui->wLeftCtrlBox->setVisible(shown && ptz != PreviewPageRules::kPtzMaximised);
    m_ui->widget_ptz->setVisible(shown);
    m_ui->btnShowOrHide->setIcon(
        QIcon(shown ? QStringLiteral(":res/default/image/preview/btn_gud_retract.png")
                    : QStringLiteral(":res/default/image/preview/btn_gud_expand.png")));
}
