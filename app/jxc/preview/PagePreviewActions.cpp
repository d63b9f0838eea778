// What the page does around the actions of its windows. The actions themselves live in their own objects
// (actions/): talk, stream changes, instant playback, the window menu, the PTZ area and the device workers;
// the page's slots forward to them. What stays here: the tool bar's actions written into the view,
// recording, listening and snapshots through the local record control, closing windows, a window that
// reconnects or is refused, and alarms.
#include "preview/PagePreview.h"

#include "preview/actions/ActionRights.h"
#include "preview/actions/InstantPlayback.h"
#include "preview/actions/LiveDeviceWorkers.h"
#include "preview/actions/LivePtzArea.h"
#include "preview/actions/SavedViews.h"
#include "preview/actions/StreamSwitch.h"
#include "preview/actions/WindowMenu.h"
#include "preview/actions/WindowMenuActions.h"
#include "preview/actions/WindowTalk.h"
#include "preview/session/LiveViewSession.h"
#include "preview/tree/GroupChanWidget.h"

#include "base/tour/CruiseManager.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddDeviceWidgetBase.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "ptz/PTZWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"

#include <QDebug>
#include <QAction>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
// A device reached by its cloud ID is edited as such.
constexpr int kAddressModeCloudId = 5;
// The device dialog asks for the credentials of a refused log-in.
constexpr int kReloginForm = 1;
} // namespace

// Null while the panel does not exist yet, so callers test the result before they use it; a
// request without a selected window then does nothing.
PreviewCell* PagePreview::CurrentWindow() const
{
    return m_panel ? PreviewCell::Of(m_panel->GetCurrentVideoGrid()) : nullptr;
}

// ---- Set-up ----------------------------------------------------------------------------------------------

void PagePreview::SetupWindowMenu()
{
    // Order matters from here on: the menu is taken from m_menuActions, the instant menu from that
    // menu, and InstantPlayback is given the finished menu. Moving a line up would hand on a
    // pointer that is not set yet.
    m_talk = new WindowTalk(this);
    m_streams = new StreamSwitch(this);
    m_menuActions = new WindowMenuActions(this);
    m_windowMenu = m_menuActions->Menu();
    m_instantMenu = m_windowMenu->InstantMenu();
    m_instant = new InstantPlayback(this, m_windowMenu);
    m_views = new SavedViews(this);
}

void PagePreview::SetupPtzPanel()
{
    // The area object supplies the PTZ and coaxial panels that the page keeps as shortcuts.
    // SetPtzPanelState forwards to m_ptzArea, so it can run only after the area has been created.
    m_ptzArea = new LivePtzArea(this);
    m_ptz = m_ptzArea->Panel();
    m_coaxial = m_ptzArea->Coaxial();
    SetPtzPanelState(PreviewPageRules::kPtzShown);
}

void PagePreview::SetupWorkers()
{
    // The runner belongs with m_deviceWorkers and is fetched from it once. The light, whistle,
    // alarm-output and listen slots below use the runner directly, while the stitching slots go
    // through m_deviceWorkers.
    m_deviceWorkers = new LiveDeviceWorkers(this);
    m_workers = m_deviceWorkers->Runner();
}

// ---- The window tool bar ---------------------------------------------------------------------------------

void PagePreview::OnSubToolAction(ZODUD::VideoGrid* g, int action)
{
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnSubToolAction", "grid==> %p, actioin==> %d",
                    static_cast<void*>(g), action);
    if (!g)
        return;
    // The window whose tool bar was used becomes the selected one before anything is checked, so
    // the selection moves even if the view holds no record for that index.
    m_panel->SetCurrentGrid(g->Index());
    // The copy at the end dereferences the view's record at this index without another test, so a
    // page without a view, or a view without that record, has to stop here.
    if (!m_state.preview || !m_state.preview->GetGridByIndex(g->Index()))
        return;
    // Closing needs only the index and returns at once: after the removal the view has no record
    // at this index for the state copy below to write into.
    if (action == GRID_ACT_CLOSE) {
        // the window goes from the view; the echo empties it
        m_state.preview->RemoveGridByIndex(g->Index());
        SaveMetaData(true, true);
        return;
    }
    // Two records are involved: this one is the window's own and is the source, the one looked up
    // by index in the view is the target. An empty window has nothing to copy.
    const IVMSDataPanelGrid* grid = g->GetGridData();
    if (!grid)
        return;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnSubToolAction",
                    "RRRRRRRRRRRRRRRR-gridindex==> %d, listen : %d", g->Index(), grid->IsListening() ? 1 : 0);
    // the window's state travels with the next write of the view
    m_state.preview->GetGridByIndex(g->Index())->Copy(grid, 3);
}

// Both helpers read the channel from the window's own record and count this window among those
// showing it, so the slot has to run while that record is still filled. Once it is emptied they
// would find no channel and leave the old PTZ and play status standing.
void PagePreview::OnCloseBefore(ZODUD::VideoGrid* pGird)
{
    ResetPTZStatus(pGird);
    ClearPlayStatusIfLast(pGird);
    m_ptz->SetPanelEnabled(false);
}

// ---- Talk and the windows of every page ------------------------------------------------------------------

void PagePreview::OnSubToolTalk(ZODUD::VideoGrid* pGird, bool bOpen, int action)
{
    m_talk->Switch(pGird, bOpen, action);
}

bool PagePreview::IsTalkBusy() const
{
    return WindowTalk::IsBusy();
}

bool PagePreview::IsAnyWindowListening() const
{
    return m_talk->IsAnyWindowListening();
}

int PagePreview::CountChannelWindows(int channelId) const
{
    return m_talk->CountChannelWindows(channelId);
}

int PagePreview::CountTalkWindows(const QString& talkUrl) const
{
    return m_talk->CountTalkWindows(talkUrl);
}

bool PagePreview::IsAnyPageListening()
{
    return WindowTalk::IsAnyPageListening();
}

bool PagePreview::IsTalkUrlInOneWindow(ZODUD::VideoGrid* window)
{
    return WindowTalk::IsOnlyHolder(window);
}

// True for exactly one window. A channel shown nowhere gives 0 and is false, just as a channel
// shown in two windows is.
bool PagePreview::IsChannelInOneWindow(int channelId) const
{
    return CountChannelWindows(channelId) == 1;
}

void PagePreview::StopTalk(ZODUD::VideoGrid* window)
{
    m_talk->StopIfOnlyHolder(window);
}

// PTZ state is reset per channel, not per window, so it must survive while another window shows
// the same channel. The count is by channel ID alone; the group plays no part here, unlike in
// ClearPlayStatusIfLast.
void PagePreview::ResetPTZStatus(ZODUD::VideoGrid* window)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    // A null window and a window without a record both end here, before the channel ID is read.
    if (!grid || !IsChannelInOneWindow(static_cast<int>(grid->GetChanID())))
        return;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ResetPTZStatus",
                    "---------------> reset status <--------------------------");
    m_ptz->ResetChannelState(static_cast<int>(grid->GetChanID()));
}

// Clears the play mark of the window's channel when no other window shows it. With channel 12 of
// group 3 in windows 0 and 2, closing window 0 counts 2 and signals nothing; once window 0 is
// empty, closing window 2 counts 1 and sends status 0. Channel 12 opened through group 4 is not
// counted, since the mark is kept per group and channel.
void PagePreview::ClearPlayStatusIfLast(ZODUD::VideoGrid* window)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    // Channel ID 0 stands for no channel. Without this test a window with a blank record would be
    // compared with other blank ones and could send a status for a channel that does not exist.
    if (!grid || grid->GetChanID() == 0)
        return;
    // the channel stays marked while another window shows it through the same group
    int shown = 0;
    for (ZODUD::VideoGrid* other : m_panel->GetAllViews()) {
        const IVMSDataPanelGrid* record = other->GetGridData();
        // The condition adds 1 or 0; a window without a record adds 0 because the null test comes
        // first.
        shown +=
            record && record->GetGroupID() == grid->GetGroupID() && record->GetChanID() == grid->GetChanID();
    }
    // The closing window is itself among the views, so 1 means that nobody else shows the channel.
    if (shown == 1)
        emit m_panel->signalPlayStatusChanged(grid->GetGroupID(), grid->GetChanID(), 0);
}

// Undoes everything a window has running, for a single close and for closing all. It does not
// touch the view's record of the window; the callers remove that themselves, because during a tour
// the view has to stay as it is.
void PagePreview::ResetWindow(ZODUD::VideoGrid* window)
{
    if (!window)
        return;
    // The cast gives null when there is no bar or the bar is of another type, and the playback
    // step is then skipped. Playback is closed first, ahead of the steps that deal with the live
    // window.
    auto* strip = qobject_cast<InstantPlaybackControlBar*>(window->GetInstantBar());
    if (window->IsPlayback() && strip)
        strip->OnClose();
    // The PTZ and play status steps need the window's record to know its channel and to count its
    // holders, so they stay ahead of CloseWindow.
    StopTalk(window);
    ResetPTZStatus(window);
    ClearPlayStatusIfLast(window);
    // local recording, listening and zoom stop and the window closes (nothing for an empty window)
    m_recordControl->DropWindow(window);
    m_recordControl->CloseWindow(window, true);
    // The PTZ panel serves the selected window, so closing another window must leave it enabled.
    if (window == CurrentWindow())
        m_ptz->SetPanelEnabled(false);
}

void PagePreview::ShowWindowsVideo(bool show)
{
    m_panel->ShowPageVideos(show);
}

// ---- Window menu -----------------------------------------------------------------------------------------

void PagePreview::OnSlotPopupMenu(void* grid)
{
    // A cast from void* is not checked: the sender must have passed the address as a VideoGrid
    // pointer, or the menu would be prepared for garbage.
    m_menuActions->Prepare(static_cast<ZODUD::VideoGrid*>(grid));
}

void PagePreview::onMenuTriggeredPanel(QAction* act)
{
    m_menuActions->Route(act);
}

void PagePreview::OnRecord(bool open)
{
    // The recording request carries no window, so it applies to the one selected at this moment;
    // with none selected it is dropped. Listening and both snapshot slots work the same way.
    if (ZODUD::VideoGrid* window = CurrentWindow())
        m_recordControl->SwitchRecord(window, open);
}

void PagePreview::OnAudio(bool open)
{
    if (ZODUD::VideoGrid* window = CurrentWindow())
        m_recordControl->SwitchListen(window, open);
}

void PagePreview::OnSnapshot()
{
    if (ZODUD::VideoGrid* window = CurrentWindow())
        m_recordControl->CaptureAndShow(window);
}

void PagePreview::OnContinuousSnapshot()
{
    if (ZODUD::VideoGrid* window = CurrentWindow())
        m_recordControl->StartContinuousSnapshot(window);
}

void PagePreview::OnPopupMenu(int devId, int /*chnIndex*/, QAction* actionThirdStream)
{
    // The action may be absent from the popup, hence the null test. For an ONVIF device it is
    // greyed out, for any other it is enabled again, so the state left by an earlier popup does
    // not linger.
    if (actionThirdStream)
        actionThirdStream->setEnabled(IsNotOnvifDevice(static_cast<uint>(devId)));
}

void PagePreview::OnGroupMenuPopup()
{
    // Both conditions are evaluated at each popup: the stream entries are usable only with a view
    // loaded and while no tour is running.
    m_groupPanel->SetStreamMenuEnabled(m_state.preview && !IsTourRunning());
}

// Works by exclusion: the device counts as ONVIF only if its record is found and its protocol is
// exactly the lower-case text "onvif".
bool PagePreview::IsNotOnvifDevice(uint deviceId) const
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // JXCGetDev returns 0 on success. A device that cannot be looked up is reported as not ONVIF,
    // so its menu action stays enabled.
    if (JXCGetDev(Server(), deviceId, device.get()) != 0)
        return true;
    return device->GetProtocal() != QLatin1String("onvif");
}

// ---- Streams ---------------------------------------------------------------------------------------------

void PagePreview::OnSwitchStreamChannel(int grpid, uint chnId, int ids, int viewid)
{
    m_streams->SwitchChannel(static_cast<uint32_t>(grpid), chnId, ids, viewid);
}

void PagePreview::OnSwitchStreamGroup(int grpid, int ids)
{
    m_streams->SwitchGroup(static_cast<uint32_t>(grpid), ids);
}

// The overload with a channel ID writes the stream for that one channel of the group, the one
// without it writes the whole group. Both hand back the writer's result so that the caller can
// tell whether it worked.
bool PagePreview::UpdateStreamToGroupData(int grpid, uint chnId, int ids)
{
    return m_streams->WriteChannel(static_cast<uint32_t>(grpid), chnId, ids);
}

bool PagePreview::UpdateStreamToGroupData(int grpid, int ids)
{
    return m_streams->WriteGroup(static_cast<uint32_t>(grpid), ids);
}

void PagePreview::UpdateStreamToPreData(int grpid, uint chnId, int ids, int viewid)
{
    m_streams->UpdateView(static_cast<uint32_t>(grpid), chnId, ids, viewid);
}

// The group form has no use for the view ID; the parameter only keeps the signature in line with
// the channel form.
void PagePreview::UpdateStreamToPreData(int grpid, int ids, int /*viewid*/)
{
    m_streams->UpdateView(static_cast<uint32_t>(grpid), ids);
}

void PagePreview::OnAutoStreamChanged(int nIndex)
{
    m_streams->FollowAutoStream(nIndex);
}

// ---- Closing ---------------------------------------------------------------------------------------------

void PagePreview::OnCloseWnd()
{
    ZODUD::VideoGrid* window = CurrentWindow();
    if (!window)
        return;
    // The window is reset before its record leaves the tour or the view, because the reset still
    // has to read the channel from it.
    ResetWindow(window);
    // during a tour the window leaves the tour; the saved view stays for the tour's end
    if (IsTourRunning()) {
        // Returning here skips RemoveWindow and the save, which is what keeps the saved view
        // untouched while the tour shows its own windows.
        m_cruise->RemoveCruiseGrid(window->Index());
        return;
    }
    // Metadata is written only when the session reports the removal as done, so a window that was
    // not in the view causes no save.
    if (m_session->RemoveWindow(window->Index()))
        SaveMetaData(true, true);
}

// The flag save controls only what happens after the windows are stopped. In a tour it decides
// whether the page is refreshed through OnMetaUpdated, otherwise whether the emptied view is
// written out.
void PagePreview::OnCloseAllWnd(bool save)
{
    if (!m_panel)
        return;
    if (IsTourRunning()) {
        // closing all ends the tour: its record goes and the saved view comes back
        EndTour();
        if (save)
            OnMetaUpdated(nullptr);
        return;
    }
    // Stopping comes before CloseAllPanel, since each window's reset reads its record to release
    // PTZ and play status.
    OnAllStopPlay();
    m_panel->CloseAllPanel();
    m_panel->SetCurrentGrid(0);
    // If the session does not clear a view, the windows are already closed but nothing is saved
    // and no status change is announced.
    if (!m_session->ClearView())
        return;
    if (save)
        SaveMetaData(true, true);
    // Sent with save off as well, because the view has been emptied in memory either way.
    emit sigViewStatusChanged(true);
}

void PagePreview::OnAllStopPlay()
{
    // Videos are made visible again first, so that a page stopped while its videos were hidden
    // does not keep them hidden.
    ShowWindowsVideo(true);
    for (ZODUD::VideoGrid* window : m_panel->GetAllViews()) {
        qDebug() << "PagePreview::OnAllStopPlay" << window->Index();
        ResetWindow(window);
    }
}

// ---- A window's device -----------------------------------------------------------------------------------

void PagePreview::OnRemoteConfig(uint deviceId)
{
    // Only the device is filled in, since remote configuration concerns the device as a whole and
    // no channel is at hand. The right is checked before the dialog is opened.
    ChannelRef window;
    window.deviceId = deviceId;
    if (!ActionRights::Allowed(WindowAction::RemoteConfig, window))
        return;
    RemoteConfigurationDialog::Run(this, static_cast<int>(deviceId));
}

void PagePreview::OnGridConnected(void* grid)
{
    // The pointer must have been sent as a PreviewCell; the cast from void* cannot detect another
    // type. A disabled or invalid record ends the slot, so nothing is resumed for a window that no
    // longer has a channel.
    auto* window = static_cast<PreviewCell*>(grid);
    const IVMSDataPanelGrid* record = window ? window->GetGridData() : nullptr;
    if (!record || !record->IsEnabled() || !record->IsValid())
        return;
    // the stream came back: recording goes on in a new file, listening and zoom as they were
    if (record->GetRecordStatus() > 0)
        m_recordControl->ResumeRecord(window);
    if (record->IsListening())
        window->GetPreviewCtrl()->ResumeListen();
    // The flag is already true here. It is set again and the zoom is given the window's current
    // player, so that it does not stay on the one from before the reconnect.
    if (window->GetZoomState()) {
        window->SetZoomState(true);
        window->SetZoomPlayer(window->GetPlayer());
    }
}

// Opens the edit dialog for the device of a window whose log-in was refused. The device record is
// read afresh by ID, and if that fails no dialog appears.
void PagePreview::OnGridReLogin(void* grid)
{
    auto* window = static_cast<PreviewCell*>(grid);
    if (!window)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(Server(), window->Channel().deviceId, device.get()) != 0)
        return;
    // Address mode 5 opens the cloud ID form, every other mode the ordinary edit form. The dialog
    // receives a plain pointer to the record, which stays valid because device is declared earlier
    // and so is destroyed after the dialog.
    AddDeviceDialog dialog(
        this, device->GetAddressMode() == kAddressModeCloudId ? ADD_MODE_EDIT_CLOUD_ID : ADD_MODE_EDIT,
        device.get(), kReloginForm);
    dialog.exec(ZODUD::ShowModalWindow);
}

// ---- Alarms ----------------------------------------------------------------------------------------------

void PagePreview::OnEventMessage(void* data)
{
    // the receiver hands over one reference
    RefPtr<IVMSData> record(static_cast<IVMSData*>(data));
    // The reference is taken over before this test, so it is released even when flashing is
    // switched off.
    if (!record || !m_state.flashOnEvent)
        return;
    // Events arrive singly or bundled in a list; a record of any other kind is dropped.
    if (record->GetObjectID() == VMS_OBJ_LIST) {
        auto* events = static_cast<IVMSList*>(record.get());
        // A list may hold other objects. The dynamic cast turns those into null, which
        // FlashEventWindows ignores; the single event needs no such cast because its object ID has
        // just been checked.
        for (int i = 0; i < events->GetCount(); ++i)
            FlashEventWindows(dynamic_cast<const IVMSEvent*>(events->At(i)));
    } else if (record->GetObjectID() == VMS_OBJ_EVENT) {
        FlashEventWindows(static_cast<const IVMSEvent*>(record.get()));
    }
}

// One event can flash several windows, as the loop goes on after a match. The rule compares the
// event's mode, device and channel with what each window shows; a view that is not a PreviewCell
// is passed over.
void PagePreview::FlashEventWindows(const IVMSEvent* event)
{
    if (!event)
        return;
    for (ZODUD::VideoGrid* window : m_panel->GetAllViews()) {
        const PreviewCell* cell = PreviewCell::Of(window);
        if (cell && PreviewCellRules::EventFlashesWindow(event->GetEventMode(), event->GetDevID(),
                                                         event->GetChnID(), cell->Channel()))
            window->StartAlarm();
    }
}

// ---- Instant playback ------------------------------------------------------------------------------------

void PagePreview::OnInstantPlayback(ZODUD::VideoGrid* pGrid)
{
    m_instant->Offer(pGrid);
}

void PagePreview::onInstantMenuTriggeredPanel(QAction* act)
{
    m_instant->Choose(act);
}

int PagePreview::OnRecordSearch(void* grid)
{
    return m_instant->StartSearch(static_cast<PreviewCell*>(grid));
}

void PagePreview::OnStopPreview(ZODUD::VideoGrid* pGrid, int code)
{
    m_instant->StopLive(pGrid, code);
}

void PagePreview::OnSearchResult(ZODUD::VideoGrid* pGrid, int code, bool bFisheye, uint mode)
{
    m_instant->Answer(pGrid, code, bFisheye, mode);
}

// ---- The PTZ area ----------------------------------------------------------------------------------------

void PagePreview::SetPtzPanelState(int state)
{
    m_ptzArea->SetState(state);
}

void PagePreview::on_btnptz()
{
    m_ptzArea->Toggle();
}

void PagePreview::onPTZUpOrDown()
{
    m_ptzArea->UpOrDown();
}

void PagePreview::OnPanelGridPressed(int g)
{
    // The PTZ area is bound to the pressed window before the page's own selection handling runs,
    // so that handling finds the panel already on the new window.
    m_ptzArea->Bind(g);
    OnSelectGridViewChanged(g);
}

void PagePreview::RefreshPtzBinding()
{
    m_ptzArea->RefreshBinding();
}

void PagePreview::OnCoaxialControl(IVMSDataPanelGrid* grid_data)
{
    m_ptzArea->RunCoaxial(grid_data);
}

void PagePreview::UpdateCoaxData(bool bIsOnlyUpdate, IVMSDataPanelGrid* grid_data)
{
    m_ptzArea->UpdateCoaxial(bIsOnlyUpdate, grid_data);
}

// ---- Device workers --------------------------------------------------------------------------------------

void PagePreview::OnTimerSmartLight()
{
    // The timer calls Reap on the one runner that the light, whistle, alarm-output and listen
    // slots share, so it is not limited to smart light work.
    m_workers->Reap();
}

void PagePreview::OnSmartLight(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnSmartLight(pGrid);
}

void PagePreview::OnSetSmartLightMode(ZODUD::VideoGrid* pGrid)
{
    // A null window is dropped here; the neighbouring slots pass the pointer on unchecked and
    // leave that test to the runner.
    if (pGrid)
        m_workers->OnSetSmartLightMode(pGrid);
}

void PagePreview::OnSmartLightMode(int mode)
{
    m_workers->ShowSmartLightMode(mode);
}

void PagePreview::OnWarnningLight(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnWarnningLight(pGrid);
}

void PagePreview::OnWhistle(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnWhistle(pGrid);
}

void PagePreview::OnGetWarnningLightWhistle(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnGetWarnningLightWhistle(pGrid);
}

void PagePreview::OnWhiteLight(int warnningLight, int whistle, ZODUD::VideoGrid* pGrid,
                               bool bSupportWarnningLight, bool bSupportWhistle)
{
    m_workers->OnWhiteLight(warnningLight, whistle, pGrid, bSupportWarnningLight, bSupportWhistle);
}

void PagePreview::OnGetImageStitchingSupport(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnGetImageStitchingSupport(pGrid);
}

void PagePreview::OnStitchingSupport(ZODUD::VideoGrid* pGrid, bool StitchingSupport)
{
    m_workers->OnStitchingSupport(pGrid, StitchingSupport);
}

void PagePreview::OnGetAlarmOutSupport(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnGetAlarmOutSupport(pGrid);
}

void PagePreview::OnSetAlarmOutSupport(ZODUD::VideoGrid* pGrid, bool alarmOutSupport)
{
    m_workers->OnSetAlarmOutSupport(pGrid, alarmOutSupport);
}

void PagePreview::OnSetAlarmOut(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnSetAlarmOut(pGrid);
}

void PagePreview::OnTipAlarmOut(bool alarmOutSupport)
{
    m_workers->OnTipAlarmOut(alarmOutSupport);
}

void PagePreview::OnGetAlarmOutStatus(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnGetAlarmOutStatus(pGrid);
}

void PagePreview::OnSetAlarmOutStatus(ZODUD::VideoGrid* pGrid, bool bChecked)
{
    m_workers->OnSetAlarmOutStatus(pGrid, bChecked);
}

void PagePreview::OnGetListenSupport(ZODUD::VideoGrid* pGrid)
{
    m_workers->OnGetListenSupport(pGrid);
}

void PagePreview::OnSetListenSupport(ZODUD::VideoGrid* pGrid, bool support)
{
    m_workers->OnSetListenSupport(pGrid, support);
}

void PagePreview::OnStitching(ZODUD::VideoGrid* pGrid, bool bOpen)
{
    m_deviceWorkers->Stitching(pGrid, bOpen);
}

void PagePreview::OnStitchingDistanceChanged(double nStitchingDistance)
{
    // No window comes with the distance, so LiveDeviceWorkers has to know which window the
    // stitching concerns.
    m_deviceWorkers->StitchingDistance(nStitchingDistance);
}

void PagePreview::ResetStitchingWidget()
{
    m_deviceWorkers->ResetStitchingWidget();
}

StitchingWidget* PagePreview::GetStitchingWidget() const
{
    return m_deviceWorkers->GetStitchingWidget();
}

const CJXFileDescList* PagePreview::GetInstantFiles() const
{
    // The list stays with the instant playback object; callers get read access through a const
    // pointer and must not free it.
    return m_instant->Files();
}
