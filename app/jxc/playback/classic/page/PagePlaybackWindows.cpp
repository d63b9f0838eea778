// Binding channels to windows, closing them, layouts, and the page's reactions to its windows, tabs and
// searches.
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/timeline/TimeControlBar.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "preview/PagePreview.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/ViewSelectWnd.h"

#include "ui_PagePlayback.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/JXPrintf.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"

#include <QTimer>
#include <QJsonObject>
#include <QLayout>
#include <QMouseEvent>
#include <QTime>

#include <map>

using namespace ClassicPageText;

namespace {
constexpr uint32_t kLogMask = 0x7fff;
// Half of kPickerWidth, which is what centres the picker; change the two together.
constexpr int kPickerLeft = 125;
constexpr int kPickerWidth = 250;
constexpr int kPickerAbove = 3;
constexpr int kPickerHeight = 300;
// Marks kept per device while addChannel binds a group. Zero must stay free, as it stands for a
// device not looked up yet.
constexpr int kDeviceSkipped = 1;
constexpr int kDeviceBound = 2;

JXCHandle Server()
{
    return DevicesStatusServices::Server();
}

QString NamesNotice(const char* key, const QStringList& names)
{
    // Both texts go into one arg call, so a percent sign followed by a digit inside a name is not
    // taken for a place marker. Names A and B give "text-[A,B]".
    return QStringLiteral("%1-[%2]").arg(Tr(key), names.join(QLatin1Char(',')));
}

// What a window shows: its index, group, channel, channel index and device.
RefPtr<IVMSDataPanelGrid> GridRecord(int wnd, uint32_t groupId, uint32_t channelId, int channelIndex,
                                     uint32_t deviceId)
{
    // The returned RefPtr holds the record; callers keep it until SetGridData has been called with
    // the bare pointer.
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetIndex(wnd);
    grid->SetGroupID(groupId);
    grid->SetChanID(channelId);
    grid->SetChanIndex(channelIndex);
    grid->SetDevID(deviceId);
    return grid;
}
} // namespace

// Tells whether a device may be played from. Only a cloud device whose login is not the direct
// kind can be refused, and only while it is disabled.
bool PagePlayback::IsDeviceUsable(uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // A device that cannot be read counts as usable, so a failed lookup does not block playback
    // here.
    if (JXCGetDev(Server(), deviceId, device.get()) != 0)
        return true;
    if (!device->GetCloud() || device->GetCloudLoginType() == IVMSDataDEV::kCloudLoginDirect)
        return true;
    return device->IsEnabled();
}

// Binds one channel to a window, or, when chnId is 0, the items of the group to windows from wnd
// upwards. Either way it ends by starting a search; the answer arrives in search_end, which starts
// the picture.
void PagePlayback::addChannel(unsigned chnId, unsigned groupId, int wnd)
{
    VMSDBG_Printf_f(kLogMask, 1, "PagePlayback::addChannel", "star file search : %s",
                    qPrintable(QTime::currentTime().toString()));
    if (wnd < 0 || wnd >= m_maxWndNum)
        return;
    if (chnId != 0) {
        // a group item's id is its channel's: the channel record (1281) of that id
        RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_CHN, chnId));
        auto* channel = dynamic_cast<IVMSDataCHN*>(record.get());
        __AolAct act;
        act.flag = true;
        act.id = static_cast<int>(chnId);
        act.groupId = static_cast<int>(groupId);
        act.kind = 0;
        // Checked before the record is tested, so a user without the right gets the permission
        // message even if the channel does not exist.
        if (!ZODUD::VMSPermWidget::VerifyUserPermission(kPlaybackRight, act)) {
            Notify(QStringLiteral("K2356_Fail"), Tr("K4755_ErrNoPri"));
            return;
        }
        if (!channel) {
            Notify(QStringLiteral("K4711_Fail"), Tr("K0113_PbBadVideoParam"));
            return;
        }
        if (!IsDeviceUsable(channel->GetDeviceId())) {
            Notify(QStringLiteral("K4711_Fail"), Tr("K0112_CloudDeviceDisabled"));
            return;
        }
        // The refusals above leave the window as it was. From here on its old channel is gone,
        // also when the device turns out to be disconnected by hand.
        close(wnd, false);
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        if (JXCGetDev(Server(), channel->GetDeviceId(), device.get()) == 0 && device->GetManaulDisc()) {
            Notify(QStringLiteral("K4711_Fail"), Tr("K9835_Disconnect"));
            return;
        }
        // The window must be bound before the search starts, because search_end looks up the
        // window's record to find the files.
        m_displayManager->SetWindowChannel(wnd, chnId, groupId, channel->GetDeviceId(),
                                           static_cast<uint32_t>(channel->GetChnIndex()));
        RefPtr<IVMSDataPanelGrid> grid =
            GridRecord(wnd, groupId, chnId, channel->GetChnIndex(), channel->GetDeviceId());
        PagePreview::FillGridData(Server(), grid.get(), -1);
        m_videoPanel->SetGridData(wnd, grid.get());
        // Stays on until search_end or a close of the window takes it off.
        SetLoading(wnd, true);
        Panel()->searchByGroupChn(groupId, chnId, wnd);
        return;
    }
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return;
    const int items = group->GetVideoItemCount();
    // The layout grows only when the group does not fit. Five items from window 2 need 7 windows;
    // the need is capped at m_maxWndNum, and the layout picked for it becomes the remembered one.
    if (m_layout.GetGridCount() < wnd + items) {
        const int needed = std::min(wnd + items, m_maxWndNum);
        const ZODUD::VideoPanelLayout* layout = ZODUD::VideoPanelLayout::GetPredefinedLayout(
            static_cast<uint32_t>(DAVIrovude::getDefaultWndSplit(needed, m_maxWndNum)));
        if (!layout)
            return;
        ApplyLayout(layout, 0, true);
    }
    int refused = 0;
    int bound = 0;
    QStringList disabled;
    QStringList disconnected;
    std::map<uint32_t, int> devices;
    // Moves on only after a successful binding, so skipped items leave no gap. With items A, B, C
    // from window 2 and B refused, A goes to 2 and C to 3.
    int target = wnd;
    // Ends at the last window the page allows; items left over are dropped without a message.
    for (int i = 0; target < m_maxWndNum && i < items; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            continue;
        __AolAct act;
        act.flag = true;
        act.id = static_cast<int>(item->GetID());
        act.groupId = static_cast<int>(item->GetGroupId());
        act.kind = 0;
        if (!ZODUD::VMSPermWidget::VerifyUserPermission(kPlaybackRight, act)) {
            ++refused;
            continue;
        }
        if (!IsDeviceUsable(item->GetDevId())) {
            disabled << item->GetName();
            continue;
        }
        // The target is emptied before the device is checked. If the item is then skipped, the
        // next usable one takes this same window.
        close(target, false);
        // A new map entry starts at 0, so each device is looked up once per group. Three channels
        // on one disconnected device put its name in the notice only once.
        int& cached = devices[item->GetDevId()];
        if (cached == 0) {
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            if (JXCGetDev(Server(), item->GetDevId(), device.get()) == 0 && device->GetManaulDisc()) {
                cached = kDeviceSkipped;
                disconnected << device->GetName();
                continue;
            }
            cached = kDeviceBound;
        } else if (cached == kDeviceSkipped) {
            continue;
        }
        m_displayManager->SetWindowChannel(target, item->GetID(), groupId, item->GetDevId(),
                                           static_cast<uint32_t>(item->GetChnIndex()));
        if (m_videoPanel->GetIndexGrid(target)) {
            // the group's windows get no stream data: they play recordings only
            const RefPtr<IVMSDataPanelGrid> grid =
                GridRecord(target, groupId, item->GetID(), item->GetChnIndex(), item->GetDevId());
            m_videoPanel->SetGridData(target, grid.get());
            SetLoading(target, true);
        }
        ++target;
        ++bound;
    }
    // The test for items keeps an empty group, where both counts are 0, from being reported as a
    // lack of permission.
    if (items > 0 && refused == items) {
        Notify(QStringLiteral("K2356_Fail"), Tr("K4755_ErrNoPri"));
        return;
    }
    // Some items were refused, but not all: the user is told, and the rest goes on.
    if (refused > 0)
        Notify(QStringLiteral("K2356_Fail"), Tr("K0215_TheresChannelNoAuth"));
    if (!disabled.isEmpty())
        Notify(QStringLiteral("K6003_Information"), NamesNotice("K0112_CloudDeviceDisabled", disabled));
    if (!disconnected.isEmpty())
        Notify(QStringLiteral("K6003_Information"), NamesNotice("K9835_Disconnect", disconnected));
    // One search covers the whole group and starts from the first window; with nothing bound there
    // is nothing to search for.
    if (bound > 0)
        Panel()->searchByGroup(groupId, wnd);
}

void PagePlayback::SetLoading(int wnd, bool loading)
{
    m_videoPanel->SetLoading(wnd, loading);
}

void PagePlayback::close(int wndIndex)
{
    close(wndIndex, true);
}

// Empties one window: first the picture and its view, then the playback behind it, then what the
// page shows about it. The second argument has no effect, so both forms of close do the same.
void PagePlayback::close(int wndIndex, bool /*manual*/)
{
    VMSDBG_Printf_f(kLogMask, 1, "PagePlayback::close",
                    "________________________ play back close index==> %d", wndIndex);
    // Without a panel or a grid for this index only the picture part is skipped; playback is still
    // closed.
    if (ZODUD::VideoGrid* grid = m_videoPanel ? m_videoPanel->GetIndexGrid(wndIndex) : nullptr) {
        m_videoPanel->ClearFisheyeView(wndIndex);
        m_videoPanel->SetGridData(wndIndex, nullptr);
        m_videoPanel->SetLoading(wndIndex, false);
        grid->SetZoomState(false);
        grid->SetZoomPlayer(nullptr);
        // A closed window must not go on reporting fisheye changes to the page, which would reset
        // the shared picker and icon.
        disconnect(grid, &ZODUD::VideoGrid::fisheyeChanged, this, &PagePlayback::onFisheyeChanged);
        // the play view shows no picture and no drawing and stops; it stays shown, for it takes the window's
        // clicks and drops
        if (ZODUD::RenderView* view = grid->GetRenderView()) {
            view->SetStop(true);
            view->ClearGraph();
            view->update();
        }
        grid->update();
    }
    m_ui->m_btnFisheye->setIcon(QIcon(QLatin1String(kFisheyeOffIcon)));
    // Read before CloseWindow, so the comparison below uses the window that was current when the
    // close began.
    const int current = m_displayManager->GetCurrentWindow();
    m_displayManager->SetPollWindow(-1);
    // Depends on the tab still being the smart one, which is why onHeaderClicked closes the
    // windows before it changes m_tab.
    if (m_tab == kSmartTab)
        m_displayManager->StopDrawGeometry();
    m_displayManager->CloseWindow(wndIndex);
    // The time bar and the controls belong to the current window; closing another one must leave
    // them alone.
    if (wndIndex == current) {
        m_timeBar->ClearTime(wndIndex);
        RefreshWindowControls();
        SelectSmartKind(nullptr, ClassicPageRules::kSmartNone, true);
    }
    Panel()->OnChangeFile(-1);
    // The result list is cleared for whichever window is closed, not just the current one.
    Panel()->ClearResults();
    if (m_resultWidget)
        Panel()->UpdateWindowLabel(wndIndex);
    m_ui->m_playSpeed->setText(QStringLiteral("X1"));
    VMSDBG_Printf_f(kLogMask, 1, "PagePlayback::close", "________________________ end close index==> %d",
                    wndIndex);
}

void PagePlayback::OnCloseAll(bool /*clearData*/)
{
    // Runs to m_maxWndNum rather than to the layout's count, so windows outside the present layout
    // are closed too.
    for (int i = 0; i < m_maxWndNum; ++i)
        close(i, true);
}

void PagePlayback::OnCloseAll()
{
    OnCloseAll(false);
}

// Second half of search_start, which disables the close-all button and starts this timer. Each
// tick does nothing while a search is running; the first idle one enables the button again and
// stops the timer.
void PagePlayback::OnCloseAllTimer()
{
    if (!m_searchManager->IsIdle())
        return;
    JXPrintf("-------------->PagePlayback::OnCloseAllTimer");
    m_ui->m_btnCloseAll->setEnabled(true);
    m_closeAllTimer->stop();
}

// ---- Layouts -------------------------------------------------------------------------------------------

void PagePlayback::OnCustomizeLayout()
{
    // Built on first use and kept, so its signals are connected once.
    if (!m_viewSelect) {
        m_viewSelect = new ViewSelectWnd(this);
        m_viewSelect->setObjectName(QStringLiteral("classic_layout_picker"));
        m_viewSelect->SetServer(Server());
        connect(m_viewSelect, &ViewSelectWnd::selectView, this, &PagePlayback::OnSelectGridView);
        connect(m_viewSelect, &ViewSelectWnd::selectCustomizedGrid, this,
                &PagePlayback::OnSelectCustomizedGrid);
        connect(m_viewSelect, &ViewSelectWnd::editCustomizeGrid, this, &PagePlayback::OnCustomizeGrid);
    }
    if (m_viewSelect->isVisible()) {
        m_viewSelect->hide();
        return;
    }
    // above the layout button, centred on its left edge; larger only when its buttons need more room
    const QPoint corner = m_ui->m_btnSelectView->mapToGlobal(QPoint(0, 0));
    const int bottom = corner.y() - kPickerAbove;
    const QSize size = QSize(kPickerWidth, kPickerHeight).expandedTo(m_viewSelect->minimumSizeHint());
    m_viewSelect->setGeometry(corner.x() - kPickerLeft, bottom - size.height(), size.width(), size.height());
    m_viewSelect->SetMaxWindowNum(m_maxWndNum);
    // The stored layouts are read on each opening, because the editor may have added or removed
    // some since.
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    m_viewSelect->ShowCustomizedButtons(layouts->GetCount());
    m_viewSelect->SetCheckedLayout(!m_layout.IsSysLayout(), m_layout.GetLayoutID());
    m_viewSelect->RefreshCustomizedLayouts();
    m_viewSelect->show();
    m_viewSelect->raise();
}

void PagePlayback::OnSelectGridView(uint gv)
{
    const ZODUD::VideoPanelLayout* layout = ZODUD::VideoPanelLayout::GetPredefinedLayout(gv);
    if (!layout)
        return;
    ApplyLayout(layout, 0, true);
    // ApplyLayout only makes window 0 current; this call also brings the time bar, the search
    // panel and the buttons over to it.
    onGridSelected(0);
}

void PagePlayback::OnSelectCustomizedGrid(uint gv)
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    // gv counts from 1: 1 takes the entry at index 0. Zero and numbers beyond the list are
    // ignored, which also covers a layout removed after the picker was filled.
    if (gv < 1 || static_cast<int>(gv) > layouts->GetCount())
        return;
    const auto* record = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(static_cast<int>(gv) - 1));
    if (!record)
        return;
    if (record->GetSplit() > m_maxWndNum) {
        ZODUD::MessageBox::Information(this, Tr("K4603_LbInfo"),
                                       Tr("K3593_PlaybackMaxWndNum").arg(m_maxWndNum));
        return;
    }
    ZODUD::VideoPanelLayout layout;
    layout.SetBases(record->GetWidth(), record->GetHeight(), false);
    layout.CopyFrom(record);
    // The picker reads the system flag and the id back from m_layout to mark the chosen button, so
    // both are set before the layout is applied.
    layout.SetSysLayout(false);
    layout.SetLayoutId(record->GetID());
    if (!layout.IsValidLayout())
        return;
    ApplyLayout(&layout, 0, true);
    onGridSelected(0);
}

void PagePlayback::OnCustomizeGrid()
{
    // Refreshed before exec, which does not return until the dialog closes.
    m_layoutEditor->RefreshLayoutList();
    m_layoutEditor->exec(ZODUD::ShowModalApp);
}

// Puts a layout on the panel and makes wnd current, or 0 if the layout has no such window. A null
// layout applies m_layout again. Without a panel the layout is still stored, but the result is -1.
int PagePlayback::ApplyLayout(const ZODUD::VideoPanelLayout* layout, int wnd, bool remember)
{
    if (layout)
        m_layout = *layout;
    if (!m_videoPanel)
        return -1;
    // windows the new layout has no place for stop: their pictures would have nowhere to go
    for (int i = m_layout.GetGridCount(); i < m_maxWndNum; ++i) {
        if (m_displayManager->GetWindowData(i))
            close(i, true);
    }
    m_videoPanel->SetGridLayout(m_layout, -1, -1);
    if (wnd < 0 || wnd >= m_layout.GetGridCount())
        wnd = 0;
    // The page, the panel and the display manager each keep a current window; the three are set
    // together here so that they agree.
    m_curWnd = wnd;
    m_videoPanel->SetCurrentGrid(wnd);
    if (m_displayManager)
        m_displayManager->SetCurrentWindow(wnd);
    // A layout the user chose becomes the one to restore and ends a temporary one. Temporary
    // layouts and restores pass false and leave the saved layout untouched.
    if (remember) {
        m_savedLayout = m_layout;
        m_savedWindow = wnd;
        m_temporaryLayout = false;
    }
    return 0;
}

void PagePlayback::SetTemporaryLayout(uint layout, int wnd)
{
    const ZODUD::VideoPanelLayout* chosen =
        ZODUD::VideoPanelLayout::GetPredefinedLayout(static_cast<uint32_t>(layout));
    // An unknown layout changes nothing, and the temporary flag stays as it was.
    if (!chosen)
        return;
    // a temporary layout over a temporary one (an event search sets it on its start and again on its
    // answer) keeps the layout saved before the first: that is the one a restore puts back
    if (!m_temporaryLayout) {
        m_savedLayout = m_layout;
        m_savedWindow = m_curWnd;
    }
    ApplyLayout(chosen, wnd, false);
    m_temporaryLayout = true;
}

void PagePlayback::RestoreLayout()
{
    m_temporaryLayout = false;
    // Nothing to put back when layout and window already match; applying it again would set the
    // panel's grid anew for no gain.
    if (m_layout == m_savedLayout && m_savedWindow == m_curWnd)
        return;
    ApplyLayout(&m_savedLayout, m_savedWindow, false);
}

// ---- Windows, tabs and searches ----------------------------------------------------------------------

void PagePlayback::onAddChannel(int gridindex, QString info)
{
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    if (message->LoadJsonString(info.toUtf8()) != 0)
        VMSDBG_Printf_f(kLogMask, 3, "PagePlayback::onAddChannel", "!OnAddChannel- error data\n");
    // A window whose search is still running takes no drop, or the old answer could arrive for the
    // new channel.
    if (m_searchManager->IsWindowSearching(gridindex))
        return;
    // Left at 0 for a dropped group: addChannel takes a zero channel as the order to bind the
    // whole group.
    uint32_t itemId = 0;
    uint32_t groupId = 0;
    const QList<uint32_t>& ids = message->GetIDs();
    switch (message->GetSoruceType()) {
    case PreviewDragDropMSg::Group:
        groupId = ids.isEmpty() ? 0 : ids.first();
        break;
    case PreviewDragDropMSg::VideoItems:
        // Only the first of several dropped items is used.
        itemId = ids.isEmpty() ? 0 : ids.first();
        groupId = message->GetGroupId();
        break;
    default:
        VMSDBG_Printf_f(kLogMask, 3, "PagePlayback::onAddChannel", "!OnAddChannel- error data[2]\n");
        return;
    }
    addChannel(itemId, groupId, gridindex);
    // The panel's current grid is set before onGridSelected, because the refresh of the fisheye
    // and zoom buttons asks the panel which grid is current.
    m_videoPanel->SetCurrentGrid(gridindex);
    onGridSelected(gridindex);
    Panel()->SelectWindow(gridindex);
}

void PagePlayback::onGridSelected(int wnd)
{
    // The display manager and m_curWnd change first: ShowWindowRecords and the controls read the
    // current window instead of taking it from here.
    m_displayManager->SetCurrentWindow(wnd);
    m_curWnd = wnd;
    ShowWindowRecords(wnd, false);
    Panel()->SelectWindow(wnd);
    RefreshWindowControls();
    // No mode is set; the fisheye and zoom buttons are refreshed for the new window. It comes
    // after RefreshWindowControls so that its state of the zoom button is the final one.
    onFisheyeModeSet(-1);
}

void PagePlayback::onResultChnChanged(int wnd)
{
    m_videoPanel->SetCurrentGrid(wnd);
    onGridSelected(wnd);
}

void PagePlayback::onGridExchanged(int from, int to)
{
    // Playback is swapped first, then the labels that name it. The selection then follows the
    // dragged picture to its new place.
    m_displayManager->SwapWindows(from, to);
    Panel()->UpdateWindowLabels(from, to);
    onGridSelected(to);
}

void PagePlayback::onGridSizeChanged(int, QSize)
{
    m_displayManager->RefreshWindows(-1);
}

void PagePlayback::onHeaderClicked(int index)
{
    if (index == m_tab)
        return;
    // Closed under the old tab: close stops the smart drawing only while m_tab still says smart.
    // The new tab must be set before resetPanel, which chooses the layout by it.
    OnCloseAll();
    m_tab = index;
    Panel()->SetPlayMode(index, 0);
    m_displayManager->ClearWindowMarks();
    resetPanel(kDeviceSource);
}

void PagePlayback::onChooseTab(int tab, int)
{
    onHeaderClicked(tab);
}

// Sets layout, search locations and controls for the tab in m_tab. The smart tab gets its
// temporary layout here; the event tab gets one in search_end, when its search has finished.
void PagePlayback::resetPanel(int src)
{
    m_panelSource = src;
    if (m_tab == kSmartTab) {
        SetTemporaryLayout(1, 0);
        Panel()->RestrictSearchLocation(true, false);
    } else {
        RestoreLayout();
        Panel()->RestrictSearchLocation(false, m_tab == kEventTab);
    }
    CurrentPlaybackType = m_tab;
    changePlayCtrlPanel();
}

void PagePlayback::search_start()
{
    VMSDBG_Printf_f(kLogMask, 3, "PagePlayback::search_start", "--------------->PagePlayback::search_start");
    m_ui->m_btnCloseAll->setEnabled(false);
    m_closeAllTimer->start(kCloseAllPollMs);
}

void PagePlayback::search_end(int ret, int type, int subtype, int wnd)
{
    // An answer to a search begun on another tab is ignored; its windows were closed when the tab
    // changed.
    if (type != m_tab)
        return;
    if (m_tab == kEventTab)
        SetTemporaryLayout(1, 0);
    // Such an answer only feeds the smart time map and starts no playback.
    if (subtype == 2) {
        BuildSmartSecondMap(true);
        return;
    }
    VMSDataPBGrid* record = m_displayManager->GetWindowData(wnd);
    CJXFileDescList* files = record ? record->GetFileList() : nullptr;
    // Playback needs an accepted result, at least one file and room under the sync limit. If any
    // is missing, only the loading sign is taken off.
    if ((ret == 0 || ret == -18) && files && !files->IsEmpty() && !IsSyncLimitReached()) {
        PlayWindow(wnd, nullptr, false);
        // Forced, since the time bar may already stand on this window and would otherwise keep the
        // segments it had before the search.
        ShowWindowRecords(wnd, true);
    }
    SetLoading(wnd, false);
}

// Each new search starts from an empty window, so records of the last one do not mix with its
// results.
void PagePlayback::searchBegin(int wnd)
{
    close(wnd, true);
}

// Draws the current window's recordings on the time bar and puts the marker at the played moment.
// Without files the bar is cleared instead.
void PagePlayback::ShowWindowRecords(int wnd, bool force)
{
    VMSDataPBGrid* record = m_displayManager->GetWindowData(m_curWnd);
    CJXFileDescList* files = record ? record->GetFileList() : nullptr;
    if (!files || files->IsEmpty()) {
        m_timeBar->ClearTime(wnd);
        return;
    }
    // The bar and its line both show this window already, so nothing is redrawn unless the caller
    // forces it after the files have changed.
    if (!force && m_timeBar->CurrentIndex() == m_curWnd && m_timeBar->Line()->GetCurWnd() == m_curWnd)
        return;
    RecordSearchManager* manager = m_searchManager->GetWindowManager(m_curWnd);
    // RecordKindOf needs to know whether the files come from the record servers to turn a record
    // type into a kind, and so into a colour.
    const bool servers = manager && manager->GetLocation() == RecordSearchManager::kRecordServers;
    // Cleared before the loop, because AddTime adds to what the bar holds and old segments would
    // stay.
    m_timeBar->ClearTime(m_curWnd);
    for (const CJXFileDesc* file : *files) {
        // Start and end are taken relative to the shown day, m_day.
        const QPair<int, int> segment =
            ClassicPageRules::RecordSegment(file->GetTimeS(), file->GetTimeE(), m_day);
        const int kind = ClassicPageRules::RecordKindOf(static_cast<int>(file->GetRecordType()), servers);
        m_timeBar->AddTime(m_curWnd, segment.first, segment.second, RecordKindColor(kind));
    }
    CJXTime played;
    // Stays 0, the start of the day, when nothing is playing. Otherwise the span since m_day is
    // divided by 1000: 5400000 becomes 5400, half past one.
    int seconds = 0;
    if (m_displayManager->GetPlaybackTime(m_curWnd, played) == 0 && !played.IsEmpty())
        seconds = static_cast<int>(CJXTime::GetTimeSpan(played, m_day) / 1000);
    m_timeBar->SetCurrentIndex(m_curWnd, seconds);
    m_ui->m_btnSync->setEnabled(true);
    m_ui->m_btnAsyn->setEnabled(true);
}

void PagePlayback::on_hidePanelButton_clicked()
{
    RecordSearch* panel = Panel();
    // isHidden tells whether the panel itself was hidden; isVisible would also be false just
    // because the page around it is not shown.
    if (panel->isHidden()) {
        m_ui->hidePanelButton->setIcon(QIcon(QPixmap(QLatin1String(kRetractIcon))));
        panel->show();
    } else {
        m_ui->hidePanelButton->setIcon(QIcon(QPixmap(QLatin1String(kExpandIcon))));
        panel->hide();
    }
    // a hidden panel only asks for a later layout: the video area is widened now, before it is laid out
    layout()->activate();
    LayoutVideoArea();
}

void PagePlayback::on_hidePanelButtonSR_clicked()
{
    if (!m_resultHelper)
        return;
    // the panel's state signal sets the button's icon
    Panel()->DockResults(!m_resultHelper->IsAnchored());
}

void PagePlayback::rowPageButtonGroupClicked(int id)
{
    m_timeShaft->PageRows(id);
}

void PagePlayback::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates, so the click can be compared with panels that may have a different
    // parent.
    const QPoint at = event->globalPos();
    const auto outside = [&at](QWidget* widget) {
        const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        // The rectangle is one pixel larger at the right and bottom, so a click just on that edge
        // still counts as inside. A panel 100 wide at x = 0 accepts 0 to 100.
        return !area.adjusted(0, 0, 1, 1).contains(at);
    };
    // Only an anchored panel closes on an outside click; one that is not anchored stays. The
    // button's icon is set here along with it.
    if (m_resultHelper && m_resultHelper->IsAnchored() && outside(m_resultHelper)) {
        m_resultHelper->Dismiss();
        BtnHidePanelSRState(true);
    }
    if (m_settingsHelper && m_settingsHelper->IsAnchored() && outside(m_settingsHelper))
        m_settingsHelper->Dismiss();
    ZODUD::PageBase::mousePressEvent(event);
}
