// What the page does around the actions of its windows: the stream of a channel or a group, kept in the
// group and in the view; remote configuration and a new log-in of a window's device; image stitching
// pausing the tour.
#include "preview/PagePreview.h"

#include "ui_PagePreview.h"

#include "base/MessageCenter.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewState.h"
#include "cell/live/WindowRights.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/panel/CellState.h"
#include "cruise/CruiseManager.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddDeviceWidgetBase.h"
#include "device/maintenance/RemoteConfigurationDialog.h"

#include "DUVIdoror/DUVIdoror.h"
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
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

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
} // namespace

void PagePreview::SetupWindowActions()
{
    // alarms come in batches: the flash of a burst shows together
    m_events = new MessageCenter(true);
    m_events->setParent(this);
    m_events->hide();
    m_flashOnEvent = ZODUD::Customization().GetEventTriggerWndFlash() == 1;
    connect(m_events, &MessageCenter::OnMessage, this, &PagePreview::OnEventMessage);
    m_panel->SetRemoteConfigOffered(true);
    // the windows' menu and tool bar act only within the operator's rights
    m_panel->SetRightsChecked(true);
    connect(m_panel, &PreviewCellPanel::sigRemoteConfig, this, &PagePreview::OnRemoteConfig);
    connect(m_panel, &PreviewCellPanel::sigDeviceRelogin, this, &PagePreview::OnGridReLogin);
    connect(m_panel, &PreviewCellPanel::sigStitchingChanged, this, &PagePreview::OnStitching);
    connect(m_panel, &PreviewCellPanel::sigSwitchStream, this, [this](int index, int stream) {
        const PreviewCell* cell = m_panel->LiveCell(index);
        if (cell && cell->Channel().groupId != 0)
            OnSwitchStreamChannel(static_cast<int>(cell->Channel().groupId), cell->Channel().channelId,
                                  stream, index);
    });
    // the menu's "close all" during a tour ends the tour, as the button does
    connect(m_panel->PanelMenu(), &CellPanelMenu::sigCloseAllWnd, this, [this] {
        if (m_cruise && m_cruise->IsCruiseRunning())
            OnCloseAllWnd(true);
    });
}

// ---- Streams -------------------------------------------------------------------------------------------

void PagePreview::OnSwitchStreamChannel(int groupId, uint channelId, int stream, int viewid)
{
    if (!MayWatch(channelId, static_cast<uint32_t>(groupId))) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return;
    }
    UpdateStreamToGroupData(static_cast<uint32_t>(groupId), channelId, stream);
    UpdateStreamToPreData(static_cast<uint32_t>(groupId), channelId, stream, viewid);
}

void PagePreview::OnSwitchStreamGroup(int groupId, int stream)
{
    // the windows of a group the operator may not change at all keep their streams
    if (UpdateStreamToGroupData(static_cast<uint32_t>(groupId), -1, stream))
        UpdateStreamToPreData(static_cast<uint32_t>(groupId), -1, stream, -1);
}

bool PagePreview::UpdateStreamToGroupData(uint32_t groupId, int64_t channelId, int stream)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), groupId, group.get()) != 0)
        return false;
    if (channelId >= 0) {
        IVMSDataGRPVideoItem* item = group->GetVideoItem(static_cast<uint32_t>(channelId));
        if (!item)
            return false;
        item->SetStreamType(stream);
    } else {
        int refused = 0;
        const int count = group->GetVideoItemCount();
        for (int i = 0; i < count; ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            if (MayWatch(item->GetID(), groupId))
                item->SetStreamType(stream);
            else
                ++refused;
        }
        if (count > 0 && refused == count) {
            Notify("K2356_Fail", "K4755_ErrNoPri", 1);
            return false;
        }
        if (refused > 0)
            Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    }
    const int rc = JXCModifyGroup(Server(), group.get());
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::UpdateStreamToGroupData", "group %u stream %d: %d", groupId,
                    stream, rc);
    // a failed write leaves the windows to change all the same
    if (rc == 0)
        Notify("K2354_Success", "K0646_SaveSuccess", 0);
    return true;
}

void PagePreview::UpdateStreamToPreData(uint32_t groupId, int64_t channelId, int stream, int window)
{
    if (!m_preview)
        return;
    bool found = false;
    for (const auto& grid : m_preview->Grids()) {
        if (grid->GetGroupID() != groupId || (channelId >= 0 && grid->GetChanID() != channelId) ||
            (window >= 0 && grid->GetIndex() != window))
            continue;
        // a channel the operator may not watch stays as it is
        if (channelId < 0 && !MayWatch(grid->GetChanID(), groupId))
            continue;
        found = true;
        PreviewCell* cell = m_panel->LiveCell(grid->GetIndex());
        if (cell && cell->TestState(CELL_STATE_WORKING)) {
            const int target = stream != 0 ? stream : m_panel->GetCellStream(grid->GetIndex());
            // a window that plays another stream is freed: the echo opens it on the new one
            if (cell->GetPreviewCtrl()->GetPreviewState()->streamInUse != target)
                cell->CloseCell();
        }
        FillGridData(Server(), grid.get(), stream);
    }
    if (found)
        SaveMetaData(true, true);
}

// ---- The window's device -------------------------------------------------------------------------------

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

void PagePreview::OnGridReLogin(uint deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(Server(), deviceId, device.get()) != 0)
        return;
    AddDeviceDialog dialog(
        this, device->GetAddressMode() == kAddressModeCloudId ? ADD_MODE_EDIT_CLOUD_ID : ADD_MODE_EDIT,
        device.get(), kReloginForm);
    dialog.exec(ZODUD::ShowModalWindow);
}

// ---- Alarms ---------------------------------------------------------------------------------------------

void PagePreview::OnEventMessage(void* data)
{
    // the receiver hands over one reference
    RefPtr<IVMSData> record(static_cast<IVMSData*>(data));
    if (!record || !m_flashOnEvent)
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
    for (int index = 0; index < m_panel->GetCellCount(); ++index) {
        PreviewCell* cell = m_panel->LiveCell(index);
        if (cell && PreviewCellRules::EventFlashesWindow(event->GetEventMode(), event->GetDevID(),
                                                         event->GetChnID(), cell->Channel()))
            cell->StartAlarm();
    }
}

// ---- Image stitching and the tour ----------------------------------------------------------------------

void PagePreview::OnStitching(int window, bool open)
{
    if (!m_cruise || !m_cruise->IsCruiseRunning())
        return;
    if (open) {
        // the window keeps its channel while the operator sets the distance
        if (m_stitchingPause < 0) {
            m_stitchingPause = window;
            PauseTour(window);
        }
        return;
    }
    // only the pause the stitching made is undone: a tour the operator paused stays paused
    if (m_stitchingPause == window) {
        m_stitchingPause = -1;
        ResumeTour(window);
    }
}
