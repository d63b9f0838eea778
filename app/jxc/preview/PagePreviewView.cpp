// The page's view: opening groups and channels into windows, the preview data written to the server and
// applied from its echo, screen pages, and saving the current screen page as a view.
#include "preview/PagePreview.h"

#include "cruise/CruiseManager.h"

#include "preview/layout/PreviewLayoutRules.h"
#include "preview/open/PreviewOpenRules.h"
#include "preview/view/PanelView.h"
#include "preview/view/SaveViewDlg.h"
#include "ui_PagePreview.h"

#include "base/VMSAppEvent.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/panel/CellState.h"

#include "DUVIdoror/DUVIdoror.h"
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
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kRightPreview = 9;
constexpr char kTls[] = "tls=1";
constexpr char kTlsSuffix[] = "/tls=1";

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
    param.channelIndex = static_cast<uint32_t>(qMax(0, grid->GetChanIndex()));
    param.stream = static_cast<uint32_t>(qMax(0, grid->GetStream()));
    param.enabled = grid->IsEnabled() ? 1 : 0;
    return param;
}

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
    return MayPreview(channelId, groupId);
}

void PagePreview::OpenInWindow(int window, uint32_t groupId, uint32_t channelId, int stream)
{
    auto* cell = qobject_cast<PreviewCell*>(m_panel->GetCellByIndex(window, true));
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetIndex(window);
    grid->SetGroupID(groupId);
    grid->SetChanID(channelId);
    if (!cell || FillGridData(Server(), grid.get(), stream < 0 ? -1 : stream) != 0)
        return;
    if (!m_panel->GetPageCells().contains(cell))
        cell->SetState(CELL_STATE_HIDDEN, true);
    cell->SetChannel(ParamOf(grid.get()));
}

void PagePreview::ResetWindow(int window)
{
    if (auto* cell = m_panel->LiveCell(window); cell && PreviewCellRules::HasChannel(cell->Channel()))
        cell->CloseCell();
}

void PagePreview::OnAddChannel(const QString& info)
{
    const int index = qMax(0, m_panel->GetSelectedIndex());
    OnAddChannelIndex(index, info);
}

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
        OnPlayView(view.get());
        return 0;
    }
    default:
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OnAddChannelIndex", "!OnAddChannel- error data[2]\n");
        return -1;
    }
}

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

bool PagePreview::IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId)
{
    const IVMSDataGRPVideoItem* video = group->GetVideoItem(itemId);
    PreviewCell* cell = m_panel->LiveCell(window);
    return video && cell && cell->TestState(CELL_STATE_WORKING) &&
           cell->Channel().groupId == group->GetID() && cell->Channel().channelId == itemId &&
           static_cast<int>(cell->Channel().stream) == qMax(0, video->GetStreamType());
}

int PagePreview::OpenItems(const IVMSDataGRP* group, const std::vector<uint32_t>& items, int start,
                           bool readChannels)
{
    RefPtr<IVMSList> grids(IVMSList::CreateObject());
    const auto item = [&items](int position) { return items[static_cast<size_t>(position)]; };
    PreviewOpenRules::Steps steps;
    // a whole group skips the channels that cannot be read; listed channels all count
    if (readChannels) {
        steps.readable = [&](int position) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            return JXCGetChn(Server(), item(position), channel.get()) == 0;
        };
    }
    steps.allowed = [&](int position) { return MayPreview(item(position), group->GetID()); };
    steps.keeps = [&](int position, int window) {
        return IsSameStreamPlaying(window, group, item(position));
    };
    steps.place = [&](int position, int window) {
        const IVMSDataGRPVideoItem* video = group->GetVideoItem(item(position));
        if (!video)
            return false;
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetGroupID(group->GetID());
        grid->SetDevID(video->GetDevId());
        grid->SetChanID(video->GetID());
        grid->SetIndex(window);
        // the item's own stream
        if (FillGridData(Server(), grid.get(), -1) != 0)
            return false;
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
    m_panel->SelectCell(result.next < m_panel->GetCellCount() ? result.next : 0);
    MergeGridsIntoView(grids.get());
    return 0;
}

int PagePreview::FillGridData(JXCServer* server, IVMSDataPanelGrid* grid, int stream)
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

void PagePreview::MergeGridsIntoView(IVMSList* grids)
{
    if (!m_preview || !grids)
        return;
    std::vector<IVMSDataPanelGrid*> aside;
    for (int i = 0; i < grids->GetCount(); ++i) {
        auto* grid = static_cast<IVMSDataPanelGrid*>(grids->At(i));
        if (IVMSDataPanelGrid* held = m_preview->GetGridByIndex(grid->GetIndex()))
            held->Copy(grid, 3);
        else
            aside.push_back(grid);
    }
    for (IVMSDataPanelGrid* grid : aside)
        m_preview->AddGrid(grid);
    SaveMetaData(true, true);
}

// ---- The preview data and its echo ---------------------------------------------------------------------

void PagePreview::SaveMetaData(bool withPage, bool dirty)
{
    if (!m_preview)
        return;
    RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
    copy->Copy(m_preview.get(), 3);
    if (dirty)
        m_preview->SetDirty(true);
    if (withPage)
        copy->SetCurPage(m_panel->GetCurrentPage());
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::SaveMetaData", "pagenum: %d, original==> %p, toupdate = %p",
                    m_preview->GetCurPage(), static_cast<void*>(m_preview.get()),
                    static_cast<void*>(copy.get()));
    JXCUpdateData(Server(), VMS_CAT_VIEW, copy.get());
}

void PagePreview::LoadMeta(int meta)
{
    RefPtr<IVMSDataPRE> record(IVMSDataPRE::CreateObject());
    if (meta > 0 && JXCGetPreviewMeta(Server(), static_cast<uint32_t>(meta), record.get()) == 0) {
        OnMetaUpdated(record.get());
        if (m_preview) {
            m_ui->wLeftCtrlBox->setVisible(m_preview->GetShowControl());
            m_ui->btnShowOrHide->setIcon(QIcon(m_preview->GetShowControl()
                                                   ? QStringLiteral(":/res/default/image/svg/pre.svg")
                                                   : QStringLiteral(":/res/default/image/svg/next.svg")));
        }
        return;
    }
    // the page then waits for the echo of the new record, which also names it in the screen record
    RefPtr<IVMSDataPRE> created(IVMSDataPRE::CreateObject());
    created->SetUserDefinedLayout(false);
    created->SetLayoutID(PreviewLayoutRules::kDefaultLayoutId);
    created->SetUsrID(JXCGetLoginUserID(Server()));
    created->SetScreen(static_cast<uint32_t>(m_screenId));
    JXCCreatePreviewMeta(Server(), created.get());
}

int PagePreview::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!IsReady() || !event)
        return -1;
    IVMSData* record = event->GetData();
    auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
    switch (event->GetCategory()) {
    case VMS_CAT_DEVICE: {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
        const auto* before = dynamic_cast<const IVMSDataDEV*>(previous);
        // a window whose device could not be reached waits for it: a device that comes online or gets new
        // credentials opens its windows again
        if (device && before && m_preview && m_loaded && PreviewOpenRules::DeviceReopens(*device, *before)) {
            VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnDataChangeEvent",
                            "ppv========================>dev url/key changed ,updating preview===!");
            ReopenDevice(device->GetID());
        }
        return 0;
    }
    case VMS_CAT_CHANNEL: {
        const auto* channel = dynamic_cast<const IVMSDataCHN*>(record);
        const auto* before = dynamic_cast<const IVMSDataCHN*>(previous);
        if (channel && m_preview && m_loaded && event->GetOperation() == VMS_NOTIFY_MODIFY &&
            (!before || before->GetStatus() != channel->GetStatus()))
            ApplyGrids();
        return 0;
    }
    case VMS_CAT_GROUP:
        // the group panel follows the groups itself
        return 0;
    case VMS_CAT_CRUISE:
        return OnCruizeMetaChangedEvent(event);
    case VMS_CAT_VIEW: {
        auto* meta = dynamic_cast<IVMSDataPRE*>(record);
        if (!meta || meta->GetObjectID() != VMS_OBJ_PRE ||
            meta->GetScreen() != static_cast<uint32_t>(m_screenId))
            return 0;
        if (event->GetOperation() == VMS_NOTIFY_DELETE)
            return 0;
        if (event->GetOperation() == VMS_NOTIFY_ADD) {
            RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
            if (JXCGetPreviewScreen(Server(), static_cast<uint32_t>(m_screenId), screen.get()) != 0)
                return 0;
            screen->SetMeta(meta->GetID());
            JXCUpdatePreviewScreen(Server(), screen.get());
            if (m_meta == 0)
                m_meta = static_cast<int>(meta->GetID());
        }
        if (static_cast<int>(meta->GetID()) != m_meta)
            return 0;
        OnMetaUpdated(meta);
        return 0;
    }
    default:
        return 0;
    }
}

int PagePreview::OnAppEvent(VMSAppEvent* event)
{
    // a device's status changed: windows that could not reach it take their channel again, once the
    // device page has taken the new status
    if (!event || static_cast<int>(event->type()) != VMS_EVT_STATUS || !m_loaded || !m_preview ||
        m_reapplyPending)
        return 0;
    m_reapplyPending = true;
    QTimer::singleShot(0, this, [this] {
        m_reapplyPending = false;
        if (m_loaded && m_preview)
            ApplyGrids();
    });
    return 0;
}

int PagePreview::OnMetaUpdated(IVMSData* record)
{
    if (auto* meta = dynamic_cast<IVMSDataPRE*>(record)) {
        // a copy of our own: the echoed record is shared by every dispatcher
        RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
        copy->Copy(meta, 3);
        m_preview = copy;
    }
    if (!m_preview)
        return -1;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnMetaUpdated", ">>>>>>>>>>>>>>>>page: %d",
                    m_preview->GetCurPage());
    for (const auto& grid : m_preview->Grids())
        FillGridData(Server(), grid.get(), grid->GetStream());
    // a page that is not open keeps no windows: it applies its view when it opens
    if (m_loaded)
        ApplyGrids();
    MarkPlayingChannels();
    RefreshPtzBinding();
    return 0;
}

void PagePreview::ApplyGrids()
{
    // the windows are the tour's until it ends
    if (m_cruise && m_cruise->IsCruiseRunning())
        return;
    RebuildLayout();
    std::set<int> held;
    for (const auto& grid : m_preview->Grids()) {
        auto* cell = qobject_cast<PreviewCell*>(m_panel->GetCellByIndex(grid->GetIndex(), true));
        if (!cell)
            continue;
        held.insert(grid->GetIndex());
        const PreviewParam param = ParamOf(grid.get());
        const PreviewParam& shown = cell->Channel();
        if (PreviewCellRules::HasChannel(shown) && shown.channelId == param.channelId &&
            shown.groupId == param.groupId && shown.stream == param.stream)
            continue;
        // a cell just made beyond the page waits for its page
        if (!m_panel->GetPageCells().contains(cell))
            cell->SetState(CELL_STATE_HIDDEN, true);
        cell->SetChannel(param);
    }
    for (int index = 0; index < m_panel->GetCellCount(); ++index) {
        auto* cell = m_panel->LiveCell(index);
        if (cell && held.count(index) == 0 && PreviewCellRules::HasChannel(cell->Channel()))
            cell->CloseCell();
    }
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ApplyGrids", "view of %d windows applied",
                    static_cast<int>(held.size()));
}

void PagePreview::ReopenDevice(uint32_t deviceId)
{
    for (const auto& grid : m_preview->Grids()) {
        if (grid->GetDevID() != deviceId)
            continue;
        FillGridData(Server(), grid.get(), -1);
        // the window closes and takes its channel again with the new record
        if (auto* cell = m_panel->LiveCell(grid->GetIndex()))
            cell->CloseCell();
    }
    ApplyGrids();
}

void PagePreview::MarkPlayingChannels()
{
    std::vector<std::pair<uint32_t, uint32_t>> playing;
    if (m_preview) {
        for (const auto& grid : m_preview->Grids()) {
            if (!grid->StreamURL().isEmpty())
                playing.emplace_back(grid->GetGroupID(), grid->GetChanID());
        }
    }
    for (const auto& channel : m_marked) {
        if (std::find(playing.begin(), playing.end(), channel) == playing.end())
            emit signalPlayStatusChanged(channel.first, channel.second, 0);
    }
    for (const auto& channel : playing)
        emit signalPlayStatusChanged(channel.first, channel.second, 1);
    m_marked = playing;
}

void PagePreview::OnClearInMeta(int index)
{
    // during a tour the window leaves the tour; the saved view stays for the tour's end
    if (m_cruise && m_cruise->IsCruiseRunning()) {
        m_cruise->RemoveCruiseGrid(index);
        return;
    }
    if (m_preview && m_preview->RemoveGridByIndex(index))
        SaveMetaData(true, true);
}

void PagePreview::OnCloseAllWnd(bool save)
{
    if (!m_panel)
        return;
    if (m_cruise && m_cruise->IsCruiseRunning()) {
        // closing all ends the tour: its record goes and the saved view comes back
        const int64_t record = m_cruise->Record().recordId;
        StopTour(false);
        if (record > 0)
            JXCDeleteDataByKey(Server(), VMS_CAT_CRUISE, VMS_OBJ_VIRTUAL_CRUISE_TASK,
                               static_cast<uint32_t>(record));
        if (save)
            OnMetaUpdated(nullptr);
        return;
    }
    for (int index = 0; index < m_panel->GetCellCount(); ++index) {
        if (auto* cell = m_panel->LiveCell(index))
            cell->CloseCell();
    }
    if (save && m_preview) {
        m_preview->RemoveAllGrids();
        m_preview->SetCurPage(1);
        SaveMetaData(false, true);
        emit sigViewStatusChanged(true);
    }
}

// ---- Layout and screen pages ---------------------------------------------------------------------------

void PagePreview::RebuildLayout()
{
    if (!m_preview)
        return;
    const SplitLayout layout = MakePanelLayout(m_preview->GetLayoutID(), !m_preview->IsUserDefinedLayout());
    if (static_cast<uint32_t>(layout.GetId()) != m_preview->GetLayoutID() ||
        layout.IsBuiltIn() == m_preview->IsUserDefinedLayout()) {
        m_preview->SetLayoutID(static_cast<uint32_t>(layout.GetId()));
        m_preview->SetUserDefinedLayout(!layout.IsBuiltIn());
    }
    if (layout.IsValid()) {
        VMSDBG_Printf_f(kLogMask, 1, "PagePreview::RebuildLayout", "goto: %d", m_preview->GetCurPage());
        m_panel->SetSplitLayout(layout, m_preview->GetCurPage(), m_preview->MaxGridIndex() + 1);
    }
    UpdatePageLabel(0);
}

void PagePreview::UpdatePageLabel(int step)
{
    if (!m_panel)
        return;
    const int target = m_panel->GetCurrentPage() + step;
    if (target <= 0 || target > m_panel->GetPageCount())
        return;
    m_ui->labelPage->setText(QStringLiteral("%1/%2").arg(target).arg(m_panel->GetPageCount()));
    if (step != 0 && m_preview) {
        // the panel turns when the server echoes the page
        m_preview->SetCurPage(target);
        SaveMetaData(false, true);
    }
}

// ---- Saved views ---------------------------------------------------------------------------------------

int PagePreview::BuildViewFromPage(IVMSDataPanelVIEW* target)
{
    if (!target || !m_preview)
        return -1;
    const QList<Cell*>& cells = m_panel->GetPageCells();
    int base = 99999;
    for (const Cell* cell : cells)
        base = qMin(base, cell->GetIndex());
    for (const Cell* cell : cells) {
        const IVMSDataPanelGrid* grid = m_preview->GetGridByIndex(cell->GetIndex());
        if (!grid)
            continue;
        RefPtr<IVMSDataPanelGrid> copy(static_cast<IVMSDataPanelGrid*>(grid->Clone()));
        copy->SetIndex(cell->GetIndex() - base);
        target->AddGrid(copy.get());
    }
    const SplitLayout& layout = m_panel->GetSplitLayout();
    target->SetLayoutID(static_cast<uint32_t>(layout.GetId()));
    target->SetUserDefinedLayout(!layout.IsBuiltIn());
    return 0;
}

void PagePreview::SaveView()
{
    if (RefusedByTour())
        return;
    auto* selected = dynamic_cast<IVMSDataPanelVIEW*>(m_viewPanel->GetCurrentData());
    if (!selected || !m_preview)
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K0009_Save"), Tr("K0855_SaveView"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    view->Copy(selected, 1);
    view->RemoveAllGrids();
    if (BuildViewFromPage(view.get()) != 0)
        return;
    if (JXCUpdateData(Server(), VMS_CAT_VIEW, view.get()) == 0)
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
    else
        Notify("K2356_Fail", "K0645_SaveFailed", 1);
}

void PagePreview::OnPlayView(IVMSData* data)
{
    if (RefusedByTour())
        return;
    auto* stored = dynamic_cast<IVMSDataPanelVIEW*>(data);
    if (!stored || stored->GetObjectID() != VMS_OBJ_PANEL_VIEW || !m_preview)
        return;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    view->Copy(stored, 1);
    const int count = view->GetGridsCount();
    int denied = 0;
    for (int i = count - 1; i >= 0; --i) {
        const IVMSDataPanelGrid* grid = view->GetGridByListIndex(i);
        if (!MayPreview(grid->GetChanID(), grid->GetGroupID())) {
            view->RemoveGridByIndex(grid->GetIndex());
            ++denied;
        }
    }
    if (count > 0 && denied == count) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return;
    }
    if (denied > 0)
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    OnCloseAllWnd(false);
    m_preview->RemoveAllGrids();
    m_preview->CopyfromView(view.get());
    SaveMetaData(true, true);
    emit sigViewStatusChanged(false);
}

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
    view->SetUsrID(m_preview->GetUsrID());
    // a name is looked up among the operator's own views only: another user's view is never replaced
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_VIEW, views.get());
    bool replace = false;
    for (int i = 0; i < views->GetCount(); ++i) {
        const auto* stored = dynamic_cast<const IVMSDataPanelVIEW*>(views->At(i));
        if (stored && stored->GetUsrID() == view->GetUsrID() && stored->GetName() == view->GetName()) {
            view->SetID(stored->GetID());
            replace = true;
            break;
        }
    }
    if (replace &&
        ZODUD::MessageBox::Warning(this, Tr("K0874_TipDuplicateViewName"), Tr("K0873_DuplicateViewName"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int rc = replace ? JXCUpdateData(Server(), VMS_CAT_VIEW, view.get())
                           : JXCCreateData(Server(), VMS_CAT_VIEW, view.get());
    if (rc == 0)
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
    else
        Notify("K2356_Fail", "K0645_SaveFailed", 1);
}
