/*
 * Keeps the state behind one live-view screen and carries it between the server's records and the
 * windows on the page. Server notices go through Classify, which sorts them and fixes the id of
 * the view this screen follows; TakeView then holds a private copy of that view's record. Edits
 * change the held copy in memory, ApplyView brings the windows in line with it, and WriteView
 * sends a copy of it to the server. ApplyView has no effect until both TakeView and SetWindows
 * have supplied their part. A running tour owns the windows, so layout choices, swaps and group
 * changes ask IsTourRunning first.
 */
#include "preview/session/LiveViewSession.h"

#include "preview/layout/PreviewLayoutRules.h"
#include "preview/rules/PreviewPageRules.h"
#include "preview/tour/TourRunner.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"
// the runner keeps guarded pointers to the windows and the tool bar it answers
#include "cell/live/PreviewCell.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "base/tour/CruiseManager.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/media/MediaLocators.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <algorithm>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
// FillGrid looks for this text without the slash, so an address that carries the flag in another
// position does not get it a second time.
constexpr char kTls[] = "tls=1";
constexpr char kTlsSuffix[] = "/tls=1";

// Looks a record up on the server and hands it back as its concrete type. A record of another type
// fails the dynamic_cast and comes back null just like a missing one, so callers test the result
// before use.
template <class T> RefPtr<T> Stored(JXCServer* server, uint32_t type, uint32_t id)
{
    RefPtr<IVMSData> record(JXCGetVMSObject(server, type, id));
    return RefPtr<T>::Share(dynamic_cast<T*>(record.get()));
}
// The copy mode that keeps the grids' running state.
constexpr int kCopyWhole = 3;
// A grid record's third stream.
constexpr int kStreamThird = 3;
} // namespace

LiveViewSession::LiveViewSession(int screenId, ServerFn server, QObject* parent)
    : QObject(parent), m_server(std::move(server))
{
    m_state.screenId = screenId;
}

LiveViewSession::~LiveViewSession()
{
    // The workers must go here, while the members are still alive: QObject deletes its children
    // only in its own destructor, which runs after this class's members are destroyed.
    EndWorkers();
}

// Asks the supplied function anew on each call instead of keeping the pointer, so a server that
// changes during the session is picked up by the next request. Without a function, DataServer gets
// null.
JXCServer* LiveViewSession::Server() const
{
    return DataServer(m_server ? m_server() : nullptr);
}

// Makes the tour manager on first use, with the session as its Qt parent. IsTourRunning reads the
// member directly, so merely asking whether a tour runs does not create one.
CruiseManager* LiveViewSession::Cruise()
{
    if (!m_cruise)
        m_cruise = new CruiseManager(this);
    return m_cruise;
}

void LiveViewSession::SetTour(TourRunner* tour)
{
    m_tour = tour;
    // Parenting hands ownership to the session: the runner is deleted with it, and the caller must
    // not delete it as well. Null is accepted and leaves the session without a tour runner.
    if (m_tour)
        m_tour->setParent(this);
}

void LiveViewSession::SetWorkers(DeviceWorkerRunner* workers)
{
    m_workers = workers;
    if (m_workers)
        m_workers->setParent(this);
}

// Deletes the runner at once rather than waiting for the parent to do so. Clearing the pointer
// makes a second call harmless, which matters because the destructor calls this too.
void LiveViewSession::EndWorkers()
{
    delete m_workers;
    m_workers = nullptr;
}

bool LiveViewSession::IsTourRunning() const
{
    return m_cruise && m_cruise->IsCruiseRunning();
}

// Replaces the held view with a separate copy, so later edits to grids and layout do not reach
// into the record that was passed in. A null record or one of another type leaves the view held so
// far in place.
void LiveViewSession::TakeView(const IVMSData* record)
{
    const auto* meta = dynamic_cast<const IVMSDataPRE*>(record);
    if (!meta)
        return;
    RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
    copy->Copy(meta, kCopyWhole);
    m_state.preview = copy;
}

// Sends a copy of the held view to the server and answers false only when no view is held; true
// means the update was issued, not that the server accepted it.
bool LiveViewSession::WriteView(bool withPage, int currentPage, bool dirty)
{
    if (!m_state.preview)
        return false;
    RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
    copy->Copy(m_state.preview.get(), kCopyWhole);
    // The mark goes on the held view after the copy was taken, so the record being sent does not
    // carry a mark set by this call.
    if (dirty)
        m_state.preview->SetDirty(true);
    // The page number is set on the outgoing copy alone. With the held view on page 1 and
    // currentPage 2, the server is sent 2 while the held view still says 1.
    if (withPage)
        copy->SetCurPage(currentPage);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::SaveMetaData", "pagenum: %d, original==> %p, toupdate = %p",
                    m_state.preview->GetCurPage(), static_cast<void*>(m_state.preview.get()),
                    static_cast<void*>(copy.get()));
    JXCUpdateData(Server(), VMS_CAT_VIEW, copy.get());
    return true;
}

// Returns the stored view when meta names one that can be read. Otherwise it asks the server for a
// new default view, sets created and returns null; the caller then has no record until the notice
// arrives and Classify reports it as OwnView.
RefPtr<IVMSDataPRE> LiveViewSession::ReadView(int meta, bool* created)
{
    *created = false;
    RefPtr<IVMSDataPRE> record(IVMSDataPRE::CreateObject());
    if (meta > 0 && JXCGetPreviewMeta(Server(), static_cast<uint32_t>(meta), record.get()) == 0)
        return record;
    // the page then waits for the echo of the new record, which also names it in the screen record
    RefPtr<IVMSDataPRE> fresh(IVMSDataPRE::CreateObject());
    fresh->SetUserDefinedLayout(false);
    fresh->SetLayoutID(PreviewLayoutRules::kDefaultLayoutId);
    fresh->SetUsrID(JXCGetLoginUserID(Server()));
    fresh->SetScreen(static_cast<uint32_t>(m_state.screenId));
    // a page whose record is gone takes the one made here: its echo names it as a page without a view
    m_state.meta = 0;
    JXCCreatePreviewMeta(Server(), fresh.get());
    *created = true;
    return RefPtr<IVMSDataPRE>();
}

bool LiveViewSession::RemoveWindow(int index)
{
    return m_state.preview && m_state.preview->RemoveGridByIndex(index);
}

// Empties the view in memory only; the windows follow with ApplyView and the server with
// WriteView. False means that no view is held.
bool LiveViewSession::ClearView()
{
    if (!m_state.preview)
        return false;
    m_state.preview->RemoveAllGrids();
    return true;
}

// Lists the windows that show a channel although the view gives them none. With count 4, held {0,
// 2} and a largest index of 2, windows 1 and 3 are candidates, and each is listed only if
// showsChannel confirms it. Without a held view nothing is listed, so a missing record does not
// close the page.
std::vector<int> LiveViewSession::WindowsToClose(int count, const std::set<int>& held,
                                                 const std::function<bool(int)>& showsChannel) const
{
    std::vector<int> closing;
    if (!m_state.preview)
        return closing;
    std::set<int> empty;
    m_state.preview->EmptySlots(empty);
    const int largest = m_state.preview->MaxGridIndex();
    for (int index = 0; index < count; ++index) {
        if ((held.count(index) == 0 || index > largest || empty.count(index) != 0) && showsChannel(index))
            closing.push_back(index);
    }
    return closing;
}

// Sorts a server notice by category and returns an Echo that stays at its default when the notice
// does not concern this session. It is more than a query: an added view for this screen also
// updates the screen record and may set m_state.meta.
LiveViewSession::Echo LiveViewSession::Classify(VMSAppEvent* event)
{
    Echo echo;
    if (!event)
        return echo;
    IVMSData* record = event->GetData();
    auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
    switch (event->GetCategory()) {
    case VMS_CAT_DEVICE:
        if (dynamic_cast<const IVMSDataDEV*>(record))
            echo = {EchoKind::Device, record, previous, nullptr};
        break;
    case VMS_CAT_GROUP:
        // a deleted group is the notice's own record: the group before, with nothing after it
        if (event->GetOperation() == VMS_NOTIFY_DELETE)
            echo = {EchoKind::GroupDeleted, nullptr, record, nullptr};
        else if (event->GetOperation() == VMS_NOTIFY_MODIFY)
            echo = {EchoKind::GroupChanged, record, previous, nullptr};
        break;
    case VMS_CAT_CHANNEL: {
        const auto* channel = dynamic_cast<const IVMSDataCHN*>(record);
        const auto* before = dynamic_cast<const IVMSDataCHN*>(previous);
        // A channel notice counts only when the status differs from before. If the earlier record
        // is missing there is nothing to compare, and the notice is passed on as a change.
        if (channel && event->GetOperation() == VMS_NOTIFY_MODIFY &&
            !(before && before->GetStatus() == channel->GetStatus()))
            echo = {EchoKind::ChannelState, record, previous, nullptr};
        break;
    }
    case VMS_CAT_CRUISE:
        echo.kind = EchoKind::Tour;
        break;
    case VMS_CAT_VIEW: {
        auto* meta = dynamic_cast<IVMSDataPRE*>(record);
        // Views of other screens share this category, so the screen number is compared before
        // anything is written. Deleted views stop here too and are not reported.
        if (!meta || meta->GetObjectID() != VMS_OBJ_PRE ||
            meta->GetScreen() != static_cast<uint32_t>(m_state.screenId) ||
            event->GetOperation() == VMS_NOTIFY_DELETE)
            break;
        if (event->GetOperation() == VMS_NOTIFY_ADD) {
            RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
            // The screen record is read first and then changed, so that its other fields survive
            // the update. If the read fails, the new view is neither recorded for the screen nor
            // adopted by the session.
            if (JXCGetPreviewScreen(Server(), static_cast<uint32_t>(m_state.screenId), screen.get()) != 0)
                break;
            screen->SetMeta(meta->GetID());
            JXCUpdatePreviewScreen(Server(), screen.get());
            // Zero means that the session waits for a view, as ReadView leaves it after asking for
            // a new one. A session that already follows view 7 keeps 7 when view 9 is added, and
            // the check below then leaves the notice for 9 unreported.
            if (m_state.meta == 0)
                m_state.meta = static_cast<int>(meta->GetID());
        }
        if (static_cast<int>(meta->GetID()) == m_state.meta)
            echo = {EchoKind::OwnView, nullptr, nullptr, meta};
        break;
    }
    default:
        break;
    }
    return echo;
}

// Changes the stream of one channel by reading the whole group, editing its item and writing the
// group back. If the group cannot be read or does not hold the channel, nothing is written and the
// default result is returned.
LiveViewSession::StreamWrite LiveViewSession::WriteChannelStream(uint32_t groupId, uint32_t channelId,
                                                                 int stream)
{
    StreamWrite write;
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return write;
    IVMSDataGRPVideoItem* item = group->GetVideoItem(channelId);
    if (!item)
        return write;
    item->SetStreamType(stream);
    write.result = JXCModifyGroup(Server(), group.get()) == 0 ? GroupWrite::Written : GroupWrite::WriteFailed;
    return write;
}

// Sets one stream for the channels of a group that the operator may watch and writes the group
// once at the end. The items that are refused keep their stream.
LiveViewSession::StreamWrite LiveViewSession::WriteGroupStream(uint32_t groupId, int stream,
                                                               const MayWatchFn& mayWatch)
{
    StreamWrite write;
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return write;
    int refused = 0;
    const int count = group->GetVideoItemCount();
    for (int i = 0; i < count; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (mayWatch(item->GetID(), groupId))
            item->SetStreamType(stream);
        else
            ++refused;
    }
    // With three items and three refusals the group is not written. With one refusal out of three,
    // the other two are written and someRefused is set. An empty group has nothing refused and is
    // still written.
    if (count > 0 && refused == count) {
        write.result = GroupWrite::Refused;
        return write;
    }
    write.someRefused = refused > 0;
    const int rc = JXCModifyGroup(Server(), group.get());
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::UpdateStreamToGroupData", "group %u stream %d: %d", groupId,
                    stream, rc);
    write.result = rc == 0 ? GroupWrite::Written : GroupWrite::WriteFailed;
    return write;
}

// Takes channels that left a group out of the saved views. The removed channels come from
// comparing the group before and after; without the earlier record there is no comparison and
// nothing is touched. A null new record stands for a group that is gone.
void LiveViewSession::PruneSavedViews(const IVMSData* record, const IVMSData* previous)
{
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record);
    const auto* before = dynamic_cast<const IVMSDataGRP*>(previous);
    if (!before)
        return;
    // A channel is identified here by group id and channel index, the same pair that
    // RemoveGridByChannel takes below. A null group gives an empty list, because the loop
    // condition tests the pointer first.
    const auto itemsOf = [](const IVMSDataGRP* of) {
        std::vector<PreviewPageRules::ViewItem> items;
        for (int i = 0; of && i < of->GetVideoItemCount(); ++i) {
            const IVMSDataGRPVideoItem* item = of->GetVideoItemByIndex(i);
            items.emplace_back(of->GetID(), item->GetChnIndex());
        }
        return items;
    };
    const std::vector<PreviewPageRules::ViewItem> removed =
        PreviewPageRules::RemovedItems(itemsOf(before), itemsOf(group), group != nullptr);
    if (removed.empty())
        return;
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    // the list call answers how many it found, or below 0 on failure
    if (JXCGetViewList(Server(), views.get()) < 0 || views->GetCount() == 0)
        return;
    for (int i = 0; i < views->GetCount(); ++i) {
        const auto* view = dynamic_cast<const IVMSDataPanelVIEW*>(views->At(i));
        if (!view)
            continue;
        // The edit is made on a copy, so the list entry stays as the server delivered it, and only
        // a copy that lost windows is sent back.
        RefPtr<IVMSDataPanelVIEW> copy(IVMSDataPanelVIEW::CreateObject());
        copy->Copy(view, 1);
        int dropped = 0;
        for (const PreviewPageRules::ViewItem& item : removed)
            dropped += copy->RemoveGridByChannel(item.first, item.second);
        // a view that kept all its windows needs no write
        if (dropped > 0)
            JXCUpdateView(Server(), copy.get());
    }
}

// Completes a grid that names a group and a channel with what playback needs, looked up from the
// stored channel, device and group item. A negative stream means the stream set on the group item;
// zero or more is taken as given. Returns 0 on success and -1 when a record is missing.
int LiveViewSession::FillGrid(JXCServer* server, IVMSDataPanelGrid* grid, int stream)
{
    if (!grid)
        return -1;
    const RefPtr<IVMSDataCHN> channel = Stored<IVMSDataCHN>(server, VMS_OBJ_CHN, grid->GetChanID());
    const RefPtr<IVMSDataDEV> device =
        channel ? Stored<IVMSDataDEV>(server, VMS_OBJ_DEV, channel->GetDeviceId()) : RefPtr<IVMSDataDEV>();
    const RefPtr<IVMSDataGRP> group = Stored<IVMSDataGRP>(server, VMS_OBJ_GRP, grid->GetGroupID());
    const IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(grid->GetChanID()) : nullptr;
    // All three records are checked before the first write, so a grid that cannot be filled keeps
    // its old values in full.
    if (!channel || !device || !item)
        return -1;
    grid->SetChanIndex(item->GetChnIndex());
    grid->SetDevID(device->GetID());
    // keys and addresses stay in memory: the stored form of a grid record carries no secret
    grid->SetAccessKey(device->GetAccessKey());
    grid->SetStreamPwd(device->GetPwd());
    QString address;
    if (device->GetDeviceURL(address))
        grid->SetDeviceURI(address);
    if (device->GetTalkURL(address, 0))
        grid->SetTalkURLDev(address);
    if (device->GetTalkURL(address, item->GetChnIndex()))
        grid->SetTalkURLChn(address);
    // The stream must be settled before the address is asked for, since both ways of building the
    // address depend on it.
    if (stream < 0)
        stream = item->GetStreamType();
    grid->SetStream(stream);
    if (device->IsCloudTunnel())
        address = device->GetStreamURL(item->GetChnIndex(), stream, true);
    else
        address = item->GetURL(stream, device->GetUser(), device->GetPwd());
    // An empty address is not stored, so the grid then keeps the one it had. For a TLS device, an
    // address ending in "/ch1" becomes "/ch1/tls=1".
    if (!address.isEmpty()) {
        if (device->IsTls() && !address.contains(QLatin1String(kTls)))
            address += QLatin1String(kTlsSuffix);
        grid->SetStreamURL(address);
    }
    return 0;
}

void LiveViewSession::RefillGrids(JXCServer* server, IVMSDataPRE* view)
{
    if (!view)
        return;
    // Passing the grid's own stream keeps the choice made for that window: a grid on stream 2
    // stays on 2, while a negative one takes the stream of its group item. Grids that cannot be
    // filled are left as they are, as the result is not used.
    for (const auto& grid : view->Grids())
        FillGrid(server, grid.get(), grid->GetStream());
}

// Brings a list of grids into the held view by window index: a grid whose window exists overwrites
// the record there, the others are added. The list must hold grid records only, because its
// entries are cast without a check.
bool LiveViewSession::MergeGrids(IVMSList* grids)
{
    if (!m_state.preview || !grids)
        return false;
    std::vector<IVMSDataPanelGrid*> aside;
    for (int i = 0; i < grids->GetCount(); ++i) {
        auto* grid = static_cast<IVMSDataPanelGrid*>(grids->At(i));
        // Copying into the existing record keeps the object itself in place, so pointers to it
        // stay valid.
        if (IVMSDataPanelGrid* held = m_state.preview->GetGridByIndex(grid->GetIndex()))
            held->Copy(grid, kCopyWhole);
        else
            aside.push_back(grid);
    }
    // Additions wait until the loop is done, so its lookups see only the windows the view had at
    // the start and no grid of the list overwrites another that was just added. The plain pointers
    // are good because the list is still in the caller's hands.
    for (IVMSDataPanelGrid* grid : aside)
        m_state.preview->AddGrid(grid);
    return true;
}

// ---- Windows and tours ---------------------------------------------------------------------------------

void LiveViewSession::SetWindows(std::unique_ptr<LiveWindows> windows)
{
    // The session takes ownership and the previous window set is destroyed. Code elsewhere tests
    // m_windows before use, as it may be null before this call or after a null is passed.
    m_windows = std::move(windows);
}

uint32_t LiveViewSession::ViewId() const
{
    // Zero stands for no view; the tour calls that take this id are made with it even when no view
    // is held.
    return m_state.preview ? m_state.preview->GetID() : 0;
}

// Connects the tour manager to this session through callbacks. They capture the session itself,
// which is why the manager is made as its child, and they look at m_windows when called, so a
// window set supplied or replaced later is used without binding again.
void LiveViewSession::BindTour(MayWatchFn mayWatch, std::function<int()> layoutWindows,
                               std::function<int()> currentWindow)
{
    CruiseManager* cruise = Cruise();
    CruiseOwner owner;
    owner.stopGridPlay = [this](int window) {
        if (m_windows)
            m_windows->Reset(window);
    };
    owner.mayShow = [mayWatch = std::move(mayWatch)](const IVMSDataCruiseChan& channel) {
        return mayWatch(channel.GetChnID(), channel.GetGroupID());
    };
    owner.server = [this] { return Server(); };
    cruise->SetOwner(std::move(owner));
    // the tour's windows stay out of the view: nothing is written
    CruisePanel panel;
    panel.gridCount = std::move(layoutWindows);
    panel.currentGrid = std::move(currentWindow);
    panel.gridError = [this](int window) { return m_windows && m_windows->HasFailed(window); };
    // Without windows the requested stream is passed back unchanged, so the tour can still go on
    // with the number it asked for.
    panel.gridStream = [this](int window, int stream) {
        return m_windows ? m_windows->RealStream(window, stream) : stream;
    };
    panel.realUrl = [this](int window, const QString& url) {
        return PreviewCellRules::AddressWithStream(url, m_windows ? m_windows->RealStream(window, 0) : 0);
    };
    panel.setGridData = [this](int window, const IVMSDataPanelGrid* grid) {
        // False tells the tour that the window could not be made, and nothing is played there.
        if (!m_windows || !m_windows->Make(window))
            return false;
        m_windows->PlayTourChannel(window, grid);
        return true;
    };
    // a disabled device's window holds its channel without video
    panel.holdsChannel = [this](int window) { return m_windows && m_windows->Shown(window).channelId != 0; };
    cruise->SetVideoGrid(std::move(panel));
}

// Needs both a held view and a runner, because the tour is started with the view's id and current
// layout. Either one missing gives Failed.
TourRunner::Outcome LiveViewSession::StartGroupTour(uint32_t groupId, int window)
{
    if (!m_state.preview || !m_tour)
        return TourRunner::Outcome::Failed;
    return m_tour->StartGroupTour(groupId, window, m_state.preview->GetID(), m_state.preview->GetLayoutID(),
                                  m_state.preview->IsUserDefinedLayout());
}

TourRunner::Outcome LiveViewSession::StartMonitorTask(const IVMSDataCruiseTask* task)
{
    // No task is not an error and answers Written without starting anything, whereas a task with
    // an empty channel list fails below.
    if (!task)
        return TourRunner::Outcome::Written;
    if (!m_state.preview || !m_tour || task->GetChans()->GetCount() == 0)
        return TourRunner::Outcome::Failed;
    return m_tour->StartMonitorTask(task, m_state.preview->GetID());
}

TourRunner::Outcome LiveViewSession::StartChoice(const QString& choice)
{
    return m_tour ? m_tour->StartChoice(choice, ViewId()) : TourRunner::Outcome::Nothing;
}

TourRunner::Echo LiveViewSession::ReadTourEcho(const VMSAppEvent* event) const
{
    return m_tour ? m_tour->ReadEcho(event, ViewId()) : TourRunner::Echo();
}

void LiveViewSession::ChangeInterval(int seconds, int currentWindow)
{
    // The default is set even when no view or runner exists, so it holds for tours started later.
    // The runner is told as well only when there is a view to name.
    Cruise()->SetDefaultInterval(seconds);
    if (m_tour && m_state.preview)
        m_tour->ChangeInterval(m_state.preview->GetID(), seconds, currentWindow);
}

void LiveViewSession::StopTour()
{
    // Cruise() makes the manager if there is none yet, so stopping is allowed before a tour was
    // ever started.
    Cruise()->CloseAllCruise();
    // a plan ends with its tour
    if (m_tour)
        m_tour->StopPlan();
    m_state.stitchingPause = -1;
}

void LiveViewSession::DeleteTourRecord(int64_t id)
{
    // Ids of zero or below name no stored tour and are ignored.
    if (id > 0)
        JXCDeleteDataByKey(Server(), VMS_CAT_CRUISE, VMS_OBJ_VIRTUAL_CRUISE_TASK, static_cast<uint32_t>(id));
}

// ---- Opening and the windows ---------------------------------------------------------------------------

LiveViewSession::Opening LiveViewSession::PlanOpening(const IVMSDataGRP* group,
                                                      const std::vector<uint32_t>& items, int start,
                                                      const OnlineFn& online, const MayWatchFn& mayWatch)
{
    // Plans which channels open in which windows and collects a filled grid for each one placed.
    // Nothing is played or added to the view here; the caller takes the grids from the result. The
    // group must not be null, since the steps read its id. The steps refer to local variables and
    // are valid only during this call.
    Opening opening{{}, RefPtr<IVMSList>(IVMSList::CreateObject())};
    const auto item = [&items](int position) { return items[static_cast<size_t>(position)]; };
    PreviewOpenRules::Steps steps;
    // a whole group skips the channels that cannot be read; listed channels all count
    if (online) {
        // This step is set only when the caller passes an online function, which is also what
        // marks the request as a whole group and selects the window limit further down. A channel
        // that the server cannot return counts as unreadable.
        steps.readable = [&](int position) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            return JXCGetChn(Server(), item(position), channel.get()) == 0 && online(channel->GetDeviceId());
        };
    }
    steps.allowed = [&](int position) { return mayWatch(item(position), group->GetID()); };
    steps.keeps = [&](int position, int window) {
        // A value other than zero makes IsSameStreamPlaying compare against the stream stored on
        // the group item. That call can also lock the window when the device password has changed,
        // so this step is not free of side effects.
        int stream = 1;
        return IsSameStreamPlaying(window, group, item(position), &stream);
    };
    steps.place = [&](int position, int window) {
        const IVMSDataGRPVideoItem* video = group->GetVideoItem(item(position));
        if (!video)
            return false;
        // the window lets go of what it did for its last channel (talk, recording, PTZ) before it is reused
        if (m_windows && PreviewCellRules::HasChannel(m_windows->Shown(window)))
            m_windows->Reset(window);
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetGroupID(group->GetID());
        grid->SetDevID(video->GetDevId());
        grid->SetChanID(video->GetID());
        grid->SetIndex(window);
        // the item's own stream
        if (FillGrid(Server(), grid.get(), -1) != 0)
            return false;
        opening.grids->Add(grid.get());
        return true;
    };
    // a whole group ends at the window limit; listed channels have none
    opening.result =
        PreviewOpenRules::Plan(static_cast<int>(items.size()), start,
                               online ? PreviewLayoutRules::kWindowCap : PreviewOpenRules::kNoLimit, steps);
    return opening;
}

// Turns dropped text into a source, a group id and a list of channel ids. The values are copied
// out, so the result does not depend on the message object.
LiveViewSession::Drop LiveViewSession::ReadDrop(const QString& info)
{
    Drop drop;
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    // text that is no message is logged and the page goes on with what the message holds: without ids or
    // with a source it does not take it opens nothing
    if (message->LoadJsonString(info.toUtf8()) != 0)
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OnAddChannelIndex", "!OnAddChannel- error data\n");
    drop.source = message->GetSoruceType();
    drop.groupId = message->GetGroupId();
    drop.ids.assign(message->GetIDs().cbegin(), message->GetIDs().cend());
    return drop;
}

// Decides what opening at a window means: a window that is not bound simply opens, a bound one
// closes, and during a tour a bound one is refused.
LiveViewSession::BoundWindow LiveViewSession::OpeningAt(int window) const
{
    if (!m_windows || !m_windows->Bound(window))
        return BoundWindow::Opens;
    return IsTourRunning() ? BoundWindow::RefusedByTour : BoundWindow::Closes;
}

// Compares what a window plays with the channel's address, using nothing but its arguments. A
// window still playing is not locked after a password change; one that has stopped is. Two empty
// addresses do not count as the same stream.
LiveViewSession::StreamCheck LiveViewSession::JudgeStream(const QString& playing, bool isPlaying,
                                                          const QString& channelUrl, bool passwordChanged)
{
    StreamCheck check;
    check.lock = passwordChanged && !isPlaying;
    check.same = isPlaying && !playing.isEmpty() && playing == channelUrl;
    return check;
}

// Tells whether a window already plays the item on the wanted stream, so that it need not be
// opened again. On the way it records the password state on the window and locks it if JudgeStream
// says so.
bool LiveViewSession::IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId, int* stream)
{
    const IVMSDataGRPVideoItem* video = group ? group->GetVideoItem(itemId) : nullptr;
    if (!m_windows || !video || !PreviewCellRules::HasChannel(m_windows->Shown(window)))
        return false;
    // The stream argument works both ways. Zero on entry asks for the stream the window picks by
    // itself; null or another value takes the one stored on the item. If the window picks 2, the
    // caller gets 2 back, even when a later step returns false.
    const int wanted = !stream || *stream != 0 ? video->GetStreamType() : m_windows->RealStream(window, 0);
    if (stream)
        *stream = wanted;
    const RefPtr<IVMSDataDEV> device = Stored<IVMSDataDEV>(Server(), VMS_OBJ_DEV, video->GetDevId());
    if (!device)
        return false;
    // the channel's address on the stream the window would play for the item, as the window makes it
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    const int real = m_windows->RealStream(window, qMax(0, wanted));
    QString address;
    // A failed lookup clears the address instead of returning, so the result becomes "not the
    // same" while the password state and the lock are still handled below.
    if (JXCGetChn(Server(), itemId, channel.get()) != 0 ||
        BuildLiveAddress(device.get(), channel.get(), real, &address) != 0)
        address.clear();
    const StreamCheck check = JudgeStream(m_windows->PlayingUrl(window), m_windows->IsPlaying(window),
                                          address, device->IsPwdChanged());
    m_windows->SetPasswordChanged(window, device->IsPwdChanged());
    if (check.lock)
        m_windows->Lock(window);
    return check.same;
}

// The comparison is case-sensitive, and a device that is not stored counts as not ONVIF.
bool LiveViewSession::IsOnvifDevice(JXCServer* server, uint32_t deviceId)
{
    const RefPtr<IVMSDataDEV> device = Stored<IVMSDataDEV>(server, VMS_OBJ_DEV, deviceId);
    return device && device->GetProtocal() == QLatin1String("onvif");
}

// Brings the windows in line with the held view in two passes: first each grid is given to its
// window, then windows that the view no longer fills are reset. A window that already shows the
// right channel, group and stream is left alone, so applying an unchanged view does not interrupt
// video.
void LiveViewSession::ApplyView()
{
    if (!m_state.preview || !m_windows)
        return;
    std::set<int> held;
    for (const auto& grid : m_state.preview->Grids()) {
        const int index = grid->GetIndex();
        if (!m_windows->Make(index))
            continue;
        // Entered before the checks that skip a grid, because a window that is left alone still
        // belongs to the view and must not be taken for a leftover in the second pass.
        held.insert(index);
        // the record takes what its window is doing: it travels with the next write of the view
        if (const IVMSDataPanelGrid* running = m_windows->Record(index)) {
            grid->SetRecordStatus(running->GetRecordStatus());
            grid->SetListening(running->IsListening());
            grid->SetRecHandle(running->GetRecHandle());
            grid->SetZoomIn(running->IsZoomIn());
            grid->SetRealStream(running->GetRealStream());
        }
        // an automatic stream plays the address of the stream the window chooses for it
        if (grid->GetStream() == 0)
            grid->SetStreamURL(m_windows->RealUrl(index, grid->StreamURL()));
        // Negative streams count as 0 in this comparison, so a grid with stream -1 matches a
        // window showing stream 0. If one of the three values differs, the window plays the grid
        // anew.
        const PreviewParam shown = m_windows->Shown(index);
        if (PreviewCellRules::HasChannel(shown) && shown.channelId == grid->GetChanID() &&
            shown.groupId == grid->GetGroupID() &&
            shown.stream == static_cast<uint32_t>(qMax(0, grid->GetStream())))
            continue;
        // an ONVIF device has no third stream: its window says so rather than open
        if (grid->GetStream() == kStreamThird && IsOnvifDevice(Server(), grid->GetDevID()))
            continue;
        m_windows->Play(index, grid.get());
    }
    const auto showsChannel = [this](int index) {
        return PreviewCellRules::HasChannel(m_windows->Shown(index));
    };
    // This list serves the log line only; the windows to reset are worked out separately by
    // WindowsToClose.
    std::set<int> empty;
    m_state.preview->EmptySlots(empty);
    QString emptied;
    for (int index : empty)
        emptied += QString::number(index);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnMetaUpdated",
                    "---------------------[1]------------------------\n");
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnMetaUpdated", "~metaupdate to del[%s]\n",
                    emptied.toLatin1().constData());
    // Must come after the loop over the grids, since held is complete only then; earlier, windows
    // that the view still uses would be reset.
    for (int index : WindowsToClose(m_windows->Count(), held, showsChannel))
        m_windows->Reset(index);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnMetaUpdated",
                    "----------------------[2]-----------------------\n");
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ApplyGrids", "view of %d windows applied",
                    static_cast<int>(held.size()));
}

// Shows the refusal on the windows that ApplyView passes over for the same reason. Both use the
// same test, so a change to one has to be made in the other.
void LiveViewSession::RefuseOnvifThirdStreams()
{
    if (!m_state.preview || !m_windows)
        return;
    for (const auto& grid : m_state.preview->Grids()) {
        if (grid->GetStream() == kStreamThird && IsOnvifDevice(Server(), grid->GetDevID()))
            m_windows->RefuseStream(grid->GetIndex());
    }
}

// Reacts to a changed device by refreshing the grids that belong to it. Invalid means that a
// record or the view is missing, and Unchanged that the difference does not call for reopening.
// Reopened is returned once the grids were gone through, even if none belonged to the device.
LiveViewSession::DeviceEcho LiveViewSession::ReopenDeviceWindows(const IVMSData* record,
                                                                 const IVMSData* previous)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    const auto* before = dynamic_cast<const IVMSDataDEV*>(previous);
    if (!device || !before || !m_state.preview)
        return DeviceEcho::Invalid;
    // a window whose device could not be reached waits for it: a device that comes online or gets new
    // credentials opens its windows again; a new name opens none
    if (!PreviewOpenRules::DeviceReopens(*device, *before))
        return DeviceEcho::Unchanged;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDeviceUpdated",
                    "ppv========================>dev url/key changed ,updating preview===!");
    // The grids are not touched in this case; Waiting tells the caller that the change has still
    // to be dealt with.
    if (!m_state.KeepsWindows())
        return DeviceEcho::Waiting;
    for (const auto& grid : m_state.preview->Grids()) {
        if (grid->GetDevID() != device->GetID())
            continue;
        VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDeviceUpdated",
                        "ppv========================>dev url/key changed ,close related grids=> %d",
                        grid->GetIndex());
        // Passing -1 puts the grid back on the stream of its group item instead of the one it had.
        FillGrid(Server(), grid.get(), -1);
        // FillGrid changes nothing when a record is missing, so the new key is also taken straight
        // from the notice.
        if (device->GetAccessKey() != before->GetAccessKey())
            grid->SetAccessKey(device->GetAccessKey());
        if (m_windows) {
            m_windows->SetPasswordChanged(grid->GetIndex(), device->IsPwdChanged());
            // a playing window plays again with the device as stored now; one that does not play (its
            // device could not be reached) closes and takes its channel again when the view applies, which
            // leaves a window alone that shows the view's channel
            if (m_windows->IsPlaying(grid->GetIndex()))
                m_windows->Reopen(grid->GetIndex());
            else if (PreviewCellRules::HasChannel(m_windows->Shown(grid->GetIndex())))
                m_windows->Close(grid->GetIndex());
        }
    }
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDeviceUpdated",
                    "ppv========================>dev url/key changed ,rebuild all grids");
    return DeviceEcho::Reopened;
}

// Follows a changed or deleted group in the held view. Channels that are gone lose their grid, and
// remaining ones may get a new address. True means that at least one grid was removed; the view is
// not written here, so that is left to the caller.
bool LiveViewSession::RefreshGroupWindows(const IVMSData* record, const IVMSData* previous)
{
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record);
    const auto* before = dynamic_cast<const IVMSDataGRP*>(previous);
    // After a deletion only the earlier record exists, so the id is taken from there. Id 0 names
    // no group and ends the call.
    const uint32_t groupId = group ? group->GetID() : before ? before->GetID() : 0;
    if (!m_state.preview || groupId == 0)
        return false;
    bool removed = false;
    for (IVMSDataPanelGrid* grid : m_state.preview->GetGridByGroup(groupId)) {
        const int window = grid->GetIndex();
        const IVMSDataGRPVideoItem* item = nullptr;
        for (int i = 0; group && i < group->GetVideoItemCount() && !item; ++i) {
            const IVMSDataGRPVideoItem* candidate = group->GetVideoItemByIndex(i);
            // A window is matched to its item by device and channel index, not by channel id. For
            // a deleted group the loop does not run and no item is found, so its grids are
            // removed.
            if (candidate->GetDevId() == grid->GetDevID() && candidate->GetChnIndex() == grid->GetChanIndex())
                item = candidate;
        }
        if (item && before) {
            // the channel stays in the group: a window of a device with sub-device passwords follows the
            // item's address when it changed, keeping what it was doing; the others are left as they are
            const RefPtr<IVMSDataDEV> device = Stored<IVMSDataDEV>(Server(), VMS_OBJ_DEV, grid->GetDevID());
            if (!m_windows || !PreviewCellRules::HasChannel(m_windows->Shown(window)) || IsTourRunning() ||
                !device || device->GetSubDevPwd().isEmpty())
                continue;
            // The old address is kept before FillGrid overwrites it. Both are compared after
            // CutAtCloudId, so a difference in the part it cuts away does not reopen the window.
            // If FillGrid fails, the address is unchanged and the window stays as it is.
            const QString shown = grid->StreamURL();
            FillGrid(Server(), grid, grid->GetStream() < 0 ? -1 : grid->GetStream());
            if (PreviewPageRules::CutAtCloudId(shown) == PreviewPageRules::CutAtCloudId(grid->StreamURL()) ||
                grid->StreamURL().isEmpty())
                continue;
            m_windows->ReopenKeepingState(window, grid);
            continue;
        }
        // the channel left the group (or the group went): its window closes and the view lets it go
        if (!IsTourRunning() && m_windows) {
            m_windows->Reset(window);
            m_windows->Close(window);
        }
        m_state.preview->RemoveGridByIndex(window);
        removed = true;
    }
    return removed;
}

// Finds the groups that contain a channel by going through the server's group list; the ids come
// back in the order of that list, and an empty result means that none holds it.
std::vector<uint32_t> LiveViewSession::GroupsOfChannel(uint32_t channelId) const
{
    std::vector<uint32_t> found;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList2(Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        if (group && group->GetVideoItem(channelId))
            found.push_back(group->GetID());
    }
    return found;
}

// Works out which channels to mark as playing and which to unmark since the last call. If (1,5)
// and (1,6) were marked and the view now has (1,6) and (2,7), on holds the latter two and off
// holds (1,5). A channel in two windows appears twice in on. Without a view, all earlier marks go
// off.
LiveViewSession::PlayMarks LiveViewSession::MarkPlaying()
{
    PlayMarks marks;
    if (m_state.preview) {
        for (const auto& grid : m_state.preview->Grids()) {
            if (!grid->StreamURL().isEmpty())
                marks.on.emplace_back(grid->GetGroupID(), grid->GetChanID());
        }
    }
    for (const auto& channel : m_state.marked) {
        if (std::find(marks.on.begin(), marks.on.end(), channel) == marks.on.end())
            marks.off.push_back(channel);
    }
    // Stored only after the comparison; done earlier, the old marks would be lost and off would
    // stay empty.
    m_state.marked = marks.on;
    return marks;
}

// ---- Saved views -----------------------------------------------------------------------------------------

bool LiveViewSession::BuildSavedView(IVMSDataPanelVIEW* target, const std::vector<int>& windows, int layoutId,
                                     bool builtIn) const
{
    if (!target || !m_state.preview)
        return false;
    // Windows are renumbered from the smallest one asked for, so the saved view starts at 0:
    // windows 4, 5 and 7 become 0, 1 and 3. The smallest counts even if it has no grid, which
    // keeps the gaps between the others.
    const int base = windows.empty() ? 0 : *std::min_element(windows.begin(), windows.end());
    for (int window : windows) {
        const IVMSDataPanelGrid* grid = m_state.preview->GetGridByIndex(window);
        if (!grid)
            continue;
        // Each grid is cloned because its index is changed next; without the clone the held view's
        // own window would move.
        RefPtr<IVMSDataPanelGrid> copy(static_cast<IVMSDataPanelGrid*>(grid->Clone()));
        copy->SetIndex(window - base);
        target->AddGrid(copy.get());
    }
    target->SetLayoutID(static_cast<uint32_t>(layoutId));
    target->SetUserDefinedLayout(!builtIn);
    return true;
}

// Copies a saved view and drops the windows the operator may not watch. The stored record is not
// changed, and admitted is set for each result except Invalid, so after AllDenied it holds a view
// without grids.
LiveViewSession::Admission LiveViewSession::AdmitSavedView(const IVMSData* data, const MayWatchFn& mayWatch,
                                                           RefPtr<IVMSDataPanelVIEW>* admitted) const
{
    const auto* stored = dynamic_cast<const IVMSDataPanelVIEW*>(data);
    if (!stored || stored->GetObjectID() != VMS_OBJ_PANEL_VIEW || !m_state.preview)
        return Admission::Invalid;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    view->Copy(stored, 1);
    const int count = view->GetGridsCount();
    int denied = 0;
    // Runs from the end so that removing a grid does not shift the positions still to be visited.
    for (int i = count - 1; i >= 0; --i) {
        const IVMSDataPanelGrid* grid = view->GetGridByListIndex(i);
        if (!mayWatch(grid->GetChanID(), grid->GetGroupID())) {
            view->RemoveGridByIndex(grid->GetIndex());
            ++denied;
        }
    }
    *admitted = view;
    // Four grids with four refusals give AllDenied, and one refusal gives SomeDenied. The count is
    // tested first because a view saved without grids would otherwise look wholly denied; it is
    // Allowed.
    if (count > 0 && denied == count)
        return Admission::AllDenied;
    return denied > 0 ? Admission::SomeDenied : Admission::Allowed;
}

void LiveViewSession::TakeSavedView(const IVMSDataPanelVIEW* view)
{
    if (!m_state.preview || !view)
        return;
    // The old grids go first so that none of them remains beside those of the saved view. The
    // change is in memory until the view is applied and written.
    m_state.preview->RemoveAllGrids();
    m_state.preview->CopyfromView(view);
}

// Looks for a stored view with the same owner and name and, if there is one, gives its id to the
// passed view, so that saving it can update the stored one. Owner and name must be set beforehand;
// without a match the id is left alone.
bool LiveViewSession::FindOwnView(IVMSDataPanelVIEW* view) const
{
    // a name is looked up among the operator's own views only: another user's view is never replaced
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetViewList(Server(), views.get());
    for (int i = 0; i < views->GetCount(); ++i) {
        const auto* stored = dynamic_cast<const IVMSDataPanelVIEW*>(views->At(i));
        if (stored && stored->GetUsrID() == view->GetUsrID() && stored->GetName() == view->GetName()) {
            view->SetID(stored->GetID());
            return true;
        }
    }
    return false;
}

// ---- Layouts ---------------------------------------------------------------------------------------------

LiveViewSession::LayoutChoice LiveViewSession::ChooseLayout(uint32_t id, bool userDefined, int windows)
{
    if (!m_state.preview)
        return LayoutChoice::Refused;
    // Only built-in layouts are checked here, against the lower of the session's own limit and the
    // general cap. User-defined ones are judged by CustomizedLayoutAt. A refused layout leaves the
    // view unchanged, since the setters come after the check.
    if (!userDefined) {
        switch (PreviewLayoutRules::CheckPredefined(
            id, qMin(m_state.windowLimit, PreviewLayoutRules::kWindowCap))) {
        case PreviewLayoutRules::Verdict::Unknown:
            return LayoutChoice::Refused;
        case PreviewLayoutRules::Verdict::OverCap:
            return LayoutChoice::OverCap;
        case PreviewLayoutRules::Verdict::Accepted:
            break;
        }
    }
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ApplyChosenLayout", "layout %u (%d windows) user=%d", id,
                    windows, userDefined ? 1 : 0);
    // Id and flag are set together because the id alone does not tell whether it names a built-in
    // or a user-defined layout.
    m_state.preview->SetLayoutID(id);
    m_state.preview->SetUserDefinedLayout(userDefined);
    // during a tour the layout shows at once: the stored one comes back after the tour
    return IsTourRunning() ? LayoutChoice::Shown : LayoutChoice::Stored;
}

// Positions count from 1, so position 1 reads entry 0. Position 0 or one past the end gives
// Unknown and leaves id and windows untouched; for a layout that is found both are filled,
// whatever the verdict.
PreviewLayoutRules::Verdict LiveViewSession::CustomizedLayoutAt(uint position, uint32_t* id,
                                                                int* windows) const
{
    // the server's list now, not the one shown when the picker opened
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    const auto* layout =
        position >= 1 && static_cast<int>(position) <= layouts->GetCount()
            ? dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(static_cast<int>(position) - 1))
            : nullptr;
    if (!layout)
        return PreviewLayoutRules::Verdict::Unknown;
    *id = layout->GetID();
    *windows = layout->GetSplit();
    return PreviewLayoutRules::CheckCustomized(layout);
}

bool LiveViewSession::FollowCustomizedLayout(uint32_t id, bool valid, int made, bool builtIn)
{
    // The flag is tested along with the id, so that a built-in layout with the same number is not
    // mistaken for the customized one that changed. False tells the caller that this page is not
    // affected.
    if (!m_state.preview || !m_state.preview->IsUserDefinedLayout() || m_state.preview->GetLayoutID() != id)
        return false;
    // a deleted layout takes the page back to the default rather than keep a shape nobody has
    if (!valid)
        TakeLayout(static_cast<int>(PreviewLayoutRules::kDefaultLayoutId), true);
    else
        TakeLayout(made, builtIn);
    return true;
}

void LiveViewSession::TakeLayout(int id, bool builtIn)
{
    if (!m_state.preview)
        return;
    m_state.preview->SetLayoutID(static_cast<uint32_t>(id));
    // The record stores the opposite of the argument: builtIn true is kept as user-defined false.
    m_state.preview->SetUserDefinedLayout(!builtIn);
}

// Swaps two windows by exchanging the indexes of their grids. If only one has a grid, that grid
// moves to the empty place. The result says whether the caller should store the view.
bool LiveViewSession::ExchangeWindows(int from, int to)
{
    if (!m_state.preview)
        return false;
    IVMSDataPanelGrid* first = m_state.preview->GetGridByIndex(from);
    // Both grids are looked up before either index changes. Once the first has moved, two grids
    // would share the index to, and a lookup could return the wrong one.
    IVMSDataPanelGrid* second = m_state.preview->GetGridByIndex(to);
    if (first)
        first->SetIndex(to);
    if (second)
        second->SetIndex(from);
    // during a tour the swap stays in memory: the tour owns the windows
    return !IsTourRunning();
}
