// What the page does around the actions of its windows: the tool bar's actions written into the view, talk
// (one in the whole program), the window menu's page rules, recording, listening and snapshots through the
// local record control, stream changes kept in the group and the view, closing windows, a window that
// reconnects or is refused, alarms, and instant playback.
#include "preview/PagePreview.h"

#include "preview/actions/WindowMenu.h"
#include "preview/rules/PreviewPageRules.h"
#include "preview/session/LiveViewSession.h"
#include "preview/tree/GroupChanWidget.h"
#include "ui_PagePreview.h"

#include "base/MessageCenter.h"
#include "cell/live/CoaxialRules.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewMenuCtrl.h"
#include "cell/live/PreviewState.h"
#include "cell/live/WindowRights.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/panel/CellState.h"
#include "base/tour/CruiseManager.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddDeviceWidgetBase.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "ptz/PTZWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Customization.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/NotifierManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QThread>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
// A device reached by its cloud ID is edited as such.
constexpr int kAddressModeCloudId = 5;
// The device dialog asks for the credentials of a refused log-in.
constexpr int kReloginForm = 1;
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

bool IsWatchAllowed(const IVMSDataPanelGrid* grid)
{
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        9, __AolAct{true, static_cast<int>(grid->GetChanID()), static_cast<int>(grid->GetGroupID()), 0});
}
} // namespace

PreviewCell* PagePreview::CurrentWindow() const
{
    return m_panel ? m_panel->GetCurrentVideoGrid() : nullptr;
}

IVMSDataPanelGrid* PagePreview::GridOf(PreviewCell* window) const
{
    return window ? window->GetGridData() : nullptr;
}

// ---- The window tool bar ---------------------------------------------------------------------------------

void PagePreview::OnSubToolAction(PreviewCell* g, int action)
{
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnSubToolAction", "grid==> %p, actioin==> %d",
                    static_cast<void*>(g), action);
    if (!g)
        return;
    m_panel->SetCurrentGrid(g->Index());
    if (!m_state.preview || !m_state.preview->GetGridByIndex(g->Index()))
        return;
    if (action == GRID_ACT_CLOSE) {
        // the window goes from the view; the echo empties it
        m_state.preview->RemoveGridByIndex(g->Index());
        SaveMetaData(true, true);
        return;
    }
    const IVMSDataPanelGrid* grid = g->GetGridData();
    if (!grid)
        return;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnSubToolAction",
                    "RRRRRRRRRRRRRRRR-gridindex==> %d, listen : %d", g->Index(), grid->IsListening() ? 1 : 0);
    // the window's state travels with the next write of the view
    m_state.preview->GetGridByIndex(g->Index())->Copy(grid, 3);
}

void PagePreview::OnSubToolTalk(PreviewCell* pGird, bool bOpen, int action)
{
    if (!pGird)
        return;
    if (DAVIrovude::GetBroadcast() &&
        ZODUD::MessageBox::Warning(this, Tr("warn"), Tr("Broadcast is in use. Stop now?"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (action == GRID_ACT_CLOSE) {
        StopTalk(pGird);
        return;
    }
    if (bOpen && IsAnyPageListening()) {
        ZODUD::MessageBox::Information(nullptr, Tr("K4602_LbTitle"), Tr("K6874_OpenTalkFail"));
        return;
    }
    const IVMSDataPanelGrid* grid = pGird->GetGridData();
    if (!grid || IsTalkBusy())
        return;
    const QString url = action == GRID_ACT_TALK_DEVICE    ? grid->TalkURLDev()
                        : action == GRID_ACT_TALK_CHANNEL ? grid->TalkURLChn()
                                                          : QString();
    if (url.isEmpty())
        return;
    if (!bOpen) {
        pGird->StopTalk(url);
        return;
    }
    // another talk lets go first: the talk thread stops it before it starts this one
    const QString current = DAVIrovude::GetTalkUrl().first;
    if (!current.isEmpty() && current != url) {
        for (PreviewCell* window : m_panel->GetAllViews()) {
            const IVMSDataPanelGrid* other = window->GetGridData();
            if (other && (other->TalkURLDev() == current || other->TalkURLChn() == current)) {
                window->StopTalkForce(current);
                break;
            }
        }
    }
    const int rc = pGird->StartTalk(url);
    if (rc != 0)
        NotifyTalkResult(rc);
}

void PagePreview::OnCloseBefore(PreviewCell* pGird)
{
    ResetPTZStatus(pGird);
    ClearPlayStatusIfLast(pGird);
    m_ptz->SetPanelEnabled(false);
}

// ---- Talk and the windows of every page ------------------------------------------------------------------

bool PagePreview::IsTalkBusy() const
{
    const char* notice = PreviewPageRules::TalkBusyNotice(PreviewCell::GetTalkState());
    if (!notice)
        return false;
    Notify("K2356_Fail", notice, 1);
    return true;
}

bool PagePreview::IsAnyWindowListening() const
{
    for (PreviewCell* window : m_panel->GetAllViews()) {
        const IVMSDataPanelGrid* grid = window->GetGridData();
        if (grid && grid->IsListening())
            return true;
    }
    return false;
}

int PagePreview::CountChannelWindows(int channelId) const
{
    if (channelId < 0)
        return 0;
    int count = 0;
    for (PreviewCell* window : m_panel->GetAllViews()) {
        const IVMSDataPanelGrid* grid = window->GetGridData();
        if (window->GetPlayer() && grid && grid->GetChanID() == static_cast<uint32_t>(channelId))
            ++count;
    }
    return count;
}

int PagePreview::CountTalkWindows(const QString& talkUrl) const
{
    const QString current = DAVIrovude::GetTalkUrl().first;
    if (current.isEmpty() || current != talkUrl)
        return 0;
    int count = 0;
    for (PreviewCell* window : m_panel->GetAllViews()) {
        const IVMSDataPanelGrid* grid = window->GetGridData();
        if (grid && (grid->TalkURLDev() == talkUrl || grid->TalkURLChn() == talkUrl))
            ++count;
    }
    return count;
}

bool PagePreview::IsAnyPageListening()
{
    for (PagePreview* page : LivePageList()) {
        if (page->IsAnyWindowListening())
            return true;
    }
    return false;
}

bool PagePreview::IsTalkUrlInOneWindow(PreviewCell* window)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    const QString current = DAVIrovude::GetTalkUrl().first;
    if (!grid || current.isEmpty() || (current != grid->TalkURLDev() && current != grid->TalkURLChn()))
        return false;
    int count = 0;
    for (PagePreview* page : LivePageList())
        count += page->CountTalkWindows(current);
    return count == 1;
}

bool PagePreview::IsChannelInOneWindow(int channelId) const
{
    return CountChannelWindows(channelId) == 1;
}

void PagePreview::StopTalk(PreviewCell* window)
{
    // a talk another window of some page also holds goes on
    if (!IsTalkUrlInOneWindow(window))
        return;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::StopTalk",
                    "---------------> stop talk <--------------------------");
    window->StopTalkForce(DAVIrovude::GetTalkUrl().first);
}

void PagePreview::ResetPTZStatus(PreviewCell* window)
{
    const IVMSDataPanelGrid* grid = GridOf(window);
    if (!grid || !IsChannelInOneWindow(static_cast<int>(grid->GetChanID())))
        return;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ResetPTZStatus",
                    "---------------> reset status <--------------------------");
    m_ptz->ResetChannelState(static_cast<int>(grid->GetChanID()));
}

void PagePreview::ClearPlayStatusIfLast(PreviewCell* window)
{
    const IVMSDataPanelGrid* grid = GridOf(window);
    if (grid && grid->GetChanID() > 0 && CountChannelWindows(static_cast<int>(grid->GetChanID())) <= 1)
        emit m_panel->signalPlayStatusChanged(grid->GetGroupID(), grid->GetChanID(), 0);
}

void PagePreview::ResetWindow(PreviewCell* window)
{
    if (!window)
        return;
    if (window->IsPlayback() && window->InstantBar())
        window->InstantBar()->OnClose();
    StopTalk(window);
    ResetPTZStatus(window);
    ClearPlayStatusIfLast(window);
    m_recordControl->DropWindow(window);
    if (PreviewCellRules::HasChannel(window->Channel()))
        m_recordControl->CloseWindow(window, true);
    if (window == CurrentWindow())
        m_ptz->SetPanelEnabled(false);
}

void PagePreview::ShowWindowsVideo(bool show)
{
    m_panel->ShowPageVideos(show);
}

// ---- Window menu -----------------------------------------------------------------------------------------

void PagePreview::SetupWindowMenu()
{
    m_panel->SetRemoteConfigOffered(true);
    // the windows' menu and tool bar act only within the operator's rights
    m_panel->SetRightsChecked(true);
    m_panel->SetTalkOwnedByPage(true);
    m_panel->SetRecordOwnedByPage(true);
    m_windowMenu = new WindowMenu(m_panel->GetMenu(), this);
    m_instantMenu = m_windowMenu->InstantMenu();
    connect(m_panel->GetMenu(), &QMenu::triggered, this, &PagePreview::onMenuTriggeredPanel);
    connect(m_instantMenu, &QMenu::triggered, this, &PagePreview::onInstantMenuTriggeredPanel);
    connect(m_windowMenu, &WindowMenu::sigFisheyeMode, this, [this](uint mode) {
        PreviewCell* window = CurrentWindow();
        if (!window || !window->GetGridData())
            return;
        // a dewarped view has no digital zoom
        m_recordControl->SetZoom(window, false);
        window->GetPreviewCtrl()->SetFisheyeMode(static_cast<int>(mode));
    });
    connect(m_panel, &PreviewCellPanel::sigRemoteConfig, this, &PagePreview::OnRemoteConfig);
    connect(m_panel, &PreviewCellPanel::sigClearInMeta, this, [this](int index) {
        // a window closed from its status bar: the same as the window menu's close
        if (IsTourRunning()) {
            m_cruise->RemoveCruiseGrid(index);
            return;
        }
        if (m_state.preview && m_state.preview->RemoveGridByIndex(index))
            SaveMetaData(true, true);
    });
    connect(m_panel, &PreviewCellPanel::sigSwitchStream, this, [this](int index, int stream) {
        const PreviewCell* cell = m_panel->LiveCell(index);
        if (cell && cell->Channel().groupId != 0)
            OnSwitchStreamChannel(static_cast<int>(cell->Channel().groupId), cell->Channel().channelId,
                                  stream, index);
    });
    // the menu is gone before the coaxial panel runs its own loop
    connect(
        m_panel, &PreviewCellPanel::sigCoaxialControl, this,
        [this](int window) {
            OnCoaxialControl(m_state.preview ? m_state.preview->GetGridByIndex(window) : nullptr);
        },
        Qt::QueuedConnection);
}

void PagePreview::OnSlotPopupMenu(void* grid)
{
    auto* window = static_cast<PreviewCell*>(grid);
    const IVMSDataPanelGrid* record = GridOf(window);
    if (!record)
        return;
    PreviewPageRules::MenuInput input;
    input.tourRunning = IsTourRunning();
    input.stream = record->GetStream();
    input.playback = window->IsPlayback();
    input.fisheye = window->IsFisheye();
    input.dewarpMode = window->GetFisheyeDewarpMode();
    input.channelIndex = record->GetChanIndex();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const bool known = JXCGetDev(Server(), record->GetDevID(), device.get()) == 0;
    if (known) {
        input.protocol = device->GetProtocal();
        input.analogChannels = device->GetAnalogChanNumber();
        input.coaxialAbility = device->IsSupport(6);
        input.channelTalkAbility = device->IsSupport(9);
        input.deviceTalkAbility = device->IsSupport(15);
    }
    WindowMenu::Checks checks;
    const QString current = DAVIrovude::GetTalkUrl().first;
    checks.listening = record->IsListening();
    checks.recording = record->GetRecordStatus() > 0;
    checks.deviceTalk = !current.isEmpty() && current == record->TalkURLDev();
    checks.channelTalk = !current.isEmpty() && current == record->TalkURLChn();
    checks.zoomed = record->IsZoomIn();
    checks.dewarpMode = input.dewarpMode;
    const CoaxialRules::MenuEntry coaxial = CoaxialRules::CoaxialMenuEntry(
        known ? device.get() : nullptr, static_cast<int>(record->GetChanIndex()));
    checks.coaxialVisible = coaxial.visible;
    checks.coaxialEnabled = coaxial.enabled;
    m_windowMenu->Prepare(PreviewPageRules::PrepareMenu(input), checks);
}

void PagePreview::onMenuTriggeredPanel(QAction* act)
{
    PreviewCell* window = CurrentWindow();
    IVMSDataPanelGrid* record = GridOf(window);
    const WindowMenu::Entry entry = m_windowMenu->EntryOf(act);
    // the instant-playback lengths and the fisheye view are their own sub-menus' business
    if (!record || entry == WindowMenu::Entry::None)
        return;
    if (entry == WindowMenu::Entry::RemoteConfig) {
        if (!m_panel->IsFullScreen())
            OnRemoteConfig(record->GetDevID());
        return;
    }
    const WindowRights::Verdict verdict = WindowRights::Decide(WindowAction::View, window->Channel());
    if (!verdict.allowed) {
        Notify(verdict.title, verdict.text, 1);
        return;
    }
    const QString current = DAVIrovude::GetTalkUrl().first;
    switch (entry) {
    case WindowMenu::Entry::LocalRecord:
        OnRecord(record->GetRecordStatus() == 0);
        break;
    case WindowMenu::Entry::Audio:
        OnAudio(!record->IsListening());
        break;
    case WindowMenu::Entry::Snapshot:
        OnSnapshot();
        break;
    case WindowMenu::Entry::FaceSnapshot:
        OnContinuousSnapshot();
        break;
    case WindowMenu::Entry::Coaxial: {
        // the menu is gone before the coaxial panel runs its own loop
        const int index = window->Index();
        QMetaObject::invokeMethod(
            this,
            [this, index] {
                OnCoaxialControl(m_state.preview ? m_state.preview->GetGridByIndex(index) : nullptr);
            },
            Qt::QueuedConnection);
        break;
    }
    case WindowMenu::Entry::DigitalZoom:
        m_recordControl->SetZoom(window, !record->IsZoomIn());
        break;
    case WindowMenu::Entry::CloseWindow:
        OnCloseWnd();
        break;
    case WindowMenu::Entry::CloseAll:
        OnCloseAllWnd(true);
        break;
    case WindowMenu::Entry::Stream:
        OnSwitchStreamChannel(static_cast<int>(record->GetGroupID()), record->GetChanID(),
                              m_windowMenu->StreamOf(act), window->Index());
        break;
    case WindowMenu::Entry::DeviceTalk:
        // a talk about to start needs a microphone (its message says so)
        if (!act->isChecked() || PanelGridControl::HasAudioInput()) {
            const bool open = current.isEmpty() || current != record->TalkURLDev();
            OnSubToolTalk(window, open, GRID_ACT_TALK_DEVICE);
            m_windowMenu->Action(WindowMenu::Entry::ChannelTalk)->setChecked(false);
        }
        break;
    case WindowMenu::Entry::ChannelTalk: {
        if (act->isChecked() && !PanelGridControl::HasAudioInput())
            break;
        const bool open = current.isEmpty() || current != record->TalkURLChn();
        // a channel talk other windows also hold goes on when this one lets go
        OnSubToolTalk(window, open, open ? GRID_ACT_TALK_CHANNEL : GRID_ACT_CLOSE);
        m_windowMenu->Action(WindowMenu::Entry::DeviceTalk)->setChecked(false);
        break;
    }
    case WindowMenu::Entry::StopInstant:
        if (window->IsPlayback() && window->InstantBar())
            window->InstantBar()->OnClose();
        break;
    default:
        break;
    }
}

void PagePreview::OnRecord(bool open)
{
    if (PreviewCell* window = CurrentWindow())
        m_recordControl->SwitchRecord(window, open);
}

void PagePreview::OnAudio(bool open)
{
    if (PreviewCell* window = CurrentWindow())
        m_recordControl->SwitchListen(window, open);
}

void PagePreview::OnSnapshot()
{
    if (PreviewCell* window = CurrentWindow())
        m_recordControl->CaptureAndShow(window);
}

void PagePreview::OnContinuousSnapshot()
{
    if (PreviewCell* window = CurrentWindow())
        m_recordControl->StartContinuousSnapshot(window);
}

void PagePreview::OnPopupMenu(int devId, int /*chnIndex*/, QAction* actionThirdStream)
{
    if (!actionThirdStream)
        return;
    actionThirdStream->setEnabled(true);
    if (!IsNotOnvifDevice(static_cast<uint>(devId)))
        actionThirdStream->setEnabled(false);
}

void PagePreview::OnGroupMenuPopup()
{
    m_groupPanel->SetStreamMenuEnabled(m_state.preview && !IsTourRunning());
}

bool PagePreview::IsNotOnvifDevice(uint deviceId) const
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(Server(), deviceId, device.get()) != 0)
        return true;
    return device->GetProtocal() != QLatin1String("onvif");
}

// ---- Streams ---------------------------------------------------------------------------------------------

void PagePreview::OnSwitchStreamChannel(int grpid, uint chnId, int ids, int viewid)
{
    if (!MayWatch(chnId, static_cast<uint32_t>(grpid))) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return;
    }
    UpdateStreamToGroupData(grpid, chnId, ids);
    UpdateStreamToPreData(grpid, chnId, ids, viewid);
}

void PagePreview::OnSwitchStreamGroup(int grpid, int ids)
{
    // a group the operator may not change at all is not written; its windows keep their streams all the
    // same, as the view changes only the channels he may watch
    UpdateStreamToGroupData(grpid, ids);
    UpdateStreamToPreData(grpid, ids, -1);
}

bool PagePreview::UpdateStreamToGroupData(int grpid, uint chnId, int ids)
{
    return NotifyStreamWrite(m_session->WriteChannelStream(static_cast<uint32_t>(grpid), chnId, ids));
}

bool PagePreview::UpdateStreamToGroupData(int grpid, int ids)
{
    return NotifyStreamWrite(m_session->WriteGroupStream(static_cast<uint32_t>(grpid), ids, &MayWatch));
}

bool PagePreview::NotifyStreamWrite(const LiveViewSession::StreamWrite& write)
{
    using GroupWrite = LiveViewSession::GroupWrite;
    if (write.result == GroupWrite::Refused)
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
    if (write.someRefused)
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    // a failed write says nothing: the windows change all the same
    if (write.result == GroupWrite::Written)
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
    return write.result == GroupWrite::Written || write.result == GroupWrite::WriteFailed;
}

void PagePreview::UpdateStreamToPreData(int grpid, uint chnId, int ids, int viewid)
{
    if (!m_state.preview)
        return;
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), static_cast<uint32_t>(grpid), group.get()) != 0 || !group->GetVideoItem(chnId))
        return;
    bool found = false;
    for (IVMSDataPanelGrid* grid : m_state.preview->GetGridByChannel(static_cast<uint32_t>(grpid), chnId)) {
        if (viewid >= 0 && grid->GetIndex() != viewid)
            continue;
        found = true;
        ApplyGridStream(grid, ids);
    }
    if (found)
        SaveMetaData(true, true);
}

void PagePreview::ApplyGridStream(IVMSDataPanelGrid* grid, int ids)
{
    PreviewCell* window = m_panel->GetIndexGrid(grid->GetIndex());
    if (window && window->GetGridData() && window->TestState(CELL_STATE_WORKING)) {
        const int target = ids != 0 ? ids : window->GetStream(0);
        // a window that plays another stream is freed: the echo opens it on the new one
        if (window->GetGridData()->GetRealStream() != target) {
            m_recordControl->SwitchRecord(window, false);
            m_recordControl->SwitchListen(window, false);
            ResetWindow(window);
        }
    }
    FillGridData(Server(), grid, ids);
}

void PagePreview::UpdateStreamToPreData(int grpid, int ids, int /*viewid*/)
{
    if (!m_state.preview)
        return;
    bool found = false;
    for (IVMSDataPanelGrid* grid : m_state.preview->GetGridByGroup(static_cast<uint32_t>(grpid))) {
        // a channel the operator may not watch stays as it is
        if (!MayWatch(grid->GetChanID(), static_cast<uint32_t>(grpid)))
            continue;
        found = true;
        ApplyGridStream(grid, ids);
    }
    if (found)
        SaveMetaData(true, true);
}

void PagePreview::OnAutoStreamChanged(int nIndex)
{
    PreviewCell* window = m_panel->GetIndexGrid(nIndex);
    const IVMSDataPanelGrid* grid = GridOf(window);
    if (!grid)
        return;
    const bool listening = grid->IsListening();
    const bool recording = grid->GetRecordStatus() > 0;
    m_recordControl->SwitchRecord(window, false);
    if (listening)
        m_recordControl->SwitchListen(window, true);
    if (recording)
        m_recordControl->SwitchRecord(window, true);
}

// ---- Closing ---------------------------------------------------------------------------------------------

void PagePreview::OnCloseWnd()
{
    PreviewCell* window = CurrentWindow();
    if (!window)
        return;
    ResetWindow(window);
    // during a tour the window leaves the tour; the saved view stays for the tour's end
    if (IsTourRunning()) {
        m_cruise->RemoveCruiseGrid(window->Index());
        return;
    }
    if (m_session->RemoveWindow(window->Index()))
        SaveMetaData(true, true);
}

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
    OnAllStopPlay();
    m_panel->CloseAllPanel();
    m_panel->SetCurrentGrid(0);
    if (!m_session->ClearView())
        return;
    if (save) {
        m_state.preview->SetCurPage(1);
        SaveMetaData(false, true);
        emit sigViewStatusChanged(true);
    }
}

void PagePreview::OnAllStopPlay()
{
    ShowWindowsVideo(true);
    for (PreviewCell* window : m_panel->GetAllViews())
        ResetWindow(window);
}

// ---- A window's device -----------------------------------------------------------------------------------

void PagePreview::OnRemoteConfig(uint deviceId)
{
    ChannelRef window;
    window.deviceId = deviceId;
    const WindowRights::Verdict verdict = WindowRights::Decide(WindowAction::RemoteConfig, window);
    if (!verdict.allowed) {
        Notify(verdict.title, verdict.text, 1);
        return;
    }
    RemoteConfigurationDialog::Run(this, static_cast<int>(deviceId));
}

void PagePreview::OnGridConnected(void* grid)
{
    auto* window = static_cast<PreviewCell*>(grid);
    const IVMSDataPanelGrid* record = GridOf(window);
    if (!record || !record->IsEnabled())
        return;
    // the stream came back: recording goes on in a new file, listening and zoom as they were
    if (record->GetRecordStatus() > 0)
        m_recordControl->ResumeRecord(window);
    if (record->IsListening())
        window->GetPreviewCtrl()->ResumeListen();
    if (window->GetZoomState())
        window->SetZoomState(true);
}

void PagePreview::OnGridReLogin(void* grid)
{
    auto* window = static_cast<PreviewCell*>(grid);
    if (!window)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(Server(), window->Channel().deviceId, device.get()) != 0)
        return;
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
    if (!record || !m_state.flashOnEvent)
        return;
    if (record->GetObjectID() == VMS_OBJ_LIST) {
        auto* events = static_cast<IVMSList*>(record.get());
        for (int i = 0; i < events->GetCount(); ++i)
            FlashEventWindows(dynamic_cast<const IVMSEvent*>(events->At(i)));
    } else if (record->GetObjectID() == VMS_OBJ_EVENT) {
        FlashEventWindows(static_cast<const IVMSEvent*>(record.get()));
    }
}

void PagePreview::FlashEventWindows(const IVMSEvent* event)
{
    if (!event)
        return;
    for (PreviewCell* window : m_panel->GetAllViews()) {
        if (PreviewCellRules::EventFlashesWindow(event->GetEventMode(), event->GetDevID(), event->GetChnID(),
                                                 window->Channel()))
            window->StartAlarm();
    }
}

// ---- Instant playback ------------------------------------------------------------------------------------

void PagePreview::OnInstantPlayback(PreviewCell* pGrid)
{
    if (!pGrid)
        return;
    // an answer for a window the tool bar left while it shows elsewhere
    if (m_toolBar->GetAttachedWindow() != pGrid && m_toolBar->isVisible())
        return;
    if (pGrid->IsPlayback() && pGrid->InstantBar()) {
        pGrid->InstantBar()->OnClose();
        return;
    }
    m_panel->SetCurrentGrid(pGrid->Index());
    m_instantMenu->popup(QCursor::pos());
}

void PagePreview::onInstantMenuTriggeredPanel(QAction* act)
{
    PreviewCell* window = CurrentWindow();
    if (!act || !window || !window->GetGridData())
        return;
    if (!IsWatchAllowed(window->GetGridData())) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return;
    }
    // the search and the replay's start wait on the device: the window's own task runs them, and the
    // answer comes back by the page's signals
    connect(
        window, &PreviewCell::sigInstantPlayResult, this,
        [this, window](int asked, int code) {
            if (asked <= 0)
                return;
            emit sigStopPreview(window, code);
            emit sigInstantPlayback(window, code, window->IsFisheye(),
                                    static_cast<uint>(window->GetFisheyeDewarpMode()));
        },
        Qt::UniqueConnection);
    OnRecordSearch(window);
}

int PagePreview::OnRecordSearch(void* grid)
{
    auto* window = static_cast<PreviewCell*>(grid);
    if (!window || !window->GetGridData())
        return -1;
    // the duration is the first length checked (read here, on the GUI thread); the search on the device,
    // then its record server, and the replay's start run as the window's task
    int length = 0;
    for (QAction* action : m_instantMenu->actions()) {
        if (action->isChecked()) {
            length = action->data().toInt();
            break;
        }
    }
    return length > 0 ? window->InstantPlay(length) : -1;
}

void PagePreview::OnStopPreview(PreviewCell* pGrid, int code)
{
    if (pGrid && code == 0)
        pGrid->update();
}

void PagePreview::OnSearchResult(PreviewCell* pGrid, int code, bool bFisheye, uint mode)
{
    if (!pGrid || code == 0)
        return;
    // the controller has taken the window back to live video; the operator hears which channel failed
    Q_UNUSED(bFisheye);
    Q_UNUSED(mode);
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnSearchResult", "window %d instant playback: %d",
                    pGrid->Index(), code);
}
