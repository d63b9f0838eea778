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

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr char kTls[] = "tls=1";
constexpr char kTlsSuffix[] = "/tls=1";

template <class T> RefPtr<T> Stored(JXCServer* server, uint32_t type, uint32_t id)
{
    RefPtr<IVMSData> record(JXCGetVMSObject(server, type, id));
    return RefPtr<T>::Share(dynamic_cast<T*>(record.get()));
}
// The copy mode that keeps the grids' running state.
constexpr int kCopyWhole = 3;
} // namespace

LiveViewSession::LiveViewSession(int screenId, ServerFn server, QObject* parent)
    : QObject(parent), m_server(std::move(server))
{
    m_state.screenId = screenId;
}

LiveViewSession::~LiveViewSession()
{
    EndWorkers();
}

JXCServer* LiveViewSession::Server() const
{
    return DataServer(m_server ? m_server() : nullptr);
}

CruiseManager* LiveViewSession::Cruise()
{
    if (!m_cruise)
        m_cruise = new CruiseManager(this);
    return m_cruise;
}

void LiveViewSession::SetTour(TourRunner* tour)
{
    m_tour = tour;
    if (m_tour)
        m_tour->setParent(this);
}

void LiveViewSession::SetWorkers(DeviceWorkerRunner* workers)
{
    m_workers = workers;
    if (m_workers)
        m_workers->setParent(this);
}

void LiveViewSession::EndWorkers()
{
    delete m_workers;
    m_workers = nullptr;
}

bool LiveViewSession::IsTourRunning() const
{
    return m_cruise && m_cruise->IsCruiseRunning();
}

void LiveViewSession::TakeView(const IVMSData* record)
{
    const auto* meta = dynamic_cast<const IVMSDataPRE*>(record);
    if (!meta)
        return;
    RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
    copy->Copy(meta, kCopyWhole);
    m_state.preview = copy;
}

bool LiveViewSession::WriteView(bool withPage, int currentPage, bool dirty)
{
    if (!m_state.preview)
        return false;
    RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
    copy->Copy(m_state.preview.get(), kCopyWhole);
    if (dirty)
        m_state.preview->SetDirty(true);
    if (withPage)
        copy->SetCurPage(currentPage);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::SaveMetaData", "pagenum: %d, original==> %p, toupdate = %p",
                    m_state.preview->GetCurPage(), static_cast<void*>(m_state.preview.get()),
                    static_cast<void*>(copy.get()));
    JXCUpdateData(Server(), VMS_CAT_VIEW, copy.get());
    return true;
}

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
    JXCCreatePreviewMeta(Server(), fresh.get());
    *created = true;
    return RefPtr<IVMSDataPRE>();
}

bool LiveViewSession::RemoveWindow(int index)
{
    return m_state.preview && m_state.preview->RemoveGridByIndex(index);
}

bool LiveViewSession::ClearView()
{
    if (!m_state.preview)
        return false;
    m_state.preview->RemoveAllGrids();
    return true;
}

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
        if (!meta || meta->GetObjectID() != VMS_OBJ_PRE ||
            meta->GetScreen() != static_cast<uint32_t>(m_state.screenId) ||
            event->GetOperation() == VMS_NOTIFY_DELETE)
            break;
        if (event->GetOperation() == VMS_NOTIFY_ADD) {
            RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
            if (JXCGetPreviewScreen(Server(), static_cast<uint32_t>(m_state.screenId), screen.get()) != 0)
                break;
            screen->SetMeta(meta->GetID());
            JXCUpdatePreviewScreen(Server(), screen.get());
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

void LiveViewSession::PruneSavedViews(const IVMSData* record, const IVMSData* previous)
{
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record);
    const auto* before = dynamic_cast<const IVMSDataGRP*>(previous);
    if (!before)
        return;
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

int LiveViewSession::FillGrid(JXCServer* server, IVMSDataPanelGrid* grid, int stream)
{
    if (!grid)
        return -1;
    const RefPtr<IVMSDataCHN> channel = Stored<IVMSDataCHN>(server, VMS_OBJ_CHN, grid->GetChanID());
    const RefPtr<IVMSDataDEV> device =
        channel ? Stored<IVMSDataDEV>(server, VMS_OBJ_DEV, channel->GetDeviceId()) : RefPtr<IVMSDataDEV>();
    const RefPtr<IVMSDataGRP> group = Stored<IVMSDataGRP>(server, VMS_OBJ_GRP, grid->GetGroupID());
    const IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(grid->GetChanID()) : nullptr;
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
    if (stream < 0)
        stream = item->GetStreamType();
    grid->SetStream(stream);
    if (device->IsCloudTunnel())
        address = device->GetStreamURL(item->GetChnIndex(), stream, true);
    else
        address = item->GetURL(stream, device->GetUser(), device->GetPwd());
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
    for (const auto& grid : view->Grids())
        FillGrid(server, grid.get(), grid->GetStream());
}

bool LiveViewSession::MergeGrids(IVMSList* grids)
{
    if (!m_state.preview || !grids)
        return false;
    std::vector<IVMSDataPanelGrid*> aside;
    for (int i = 0; i < grids->GetCount(); ++i) {
        auto* grid = static_cast<IVMSDataPanelGrid*>(grids->At(i));
        if (IVMSDataPanelGrid* held = m_state.preview->GetGridByIndex(grid->GetIndex()))
            held->Copy(grid, kCopyWhole);
        else
            aside.push_back(grid);
    }
    for (IVMSDataPanelGrid* grid : aside)
        m_state.preview->AddGrid(grid);
    return true;
}
