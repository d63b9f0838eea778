// The device page's rows from the store: loading, adds, deletes, changes and the online state the server
// reports.
#include "device/page/DevManagerForm.h"

#include "ui_devmanagerform.h"

#include "base/DevicesStatusServices.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/maintenance/JXCUpdaterManager.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/maintenance/UpgradeDialog.h"
#include "device/page/CDeviceManager.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/DeviceFilterDialog.h"
#include "device/page/DevicePageRules.h"
#include "device/page/SearchDataModel.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/DevicesStatusDlg.h"
#include "device/tools/PreviewForm.h"
#include "record/server/PageRecordServerConfig.h"

#include "base/AppRequests.h"
#include "base/TaskRun.h"
#include "base/VMSAppEvent.h"
#include "base/VMSTableDevDelegate.h"
#include "base/VMSTableSrhDelegate.h"
#include "base/CloudServers.h"
#include "download/DownLoadDialog.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/DeviceWebPage.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/QRDialog.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/autoFitCheckBox.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegExp>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>

#include <set>
#include <utility>

using namespace DevicePageRules;

namespace {
constexpr int kCategoryDevices = 1;
constexpr uint32_t kLogMask = 0x1;
constexpr int kSplashMs = 50;
} // namespace

int DevManagerForm::OnDataSyncEvent(VMSAppEvent*)
{
    return 0;
}

// Fills the page once the server's data is there, both at start and after OnRefreshDevice. The
// manager must exist before LoadDevices, because HandToManager drops devices while there is none.
int DevManagerForm::OnDataInitEvent(VMSAppEvent* event)
{
    InitCloudServers(GetServer());
    // made with the page; made again only after the page was torn down
    if (!m_devManager && GetServer())
        m_devManager = std::make_unique<CDeviceManager>(this, GetServer());
    // Ends the waiting state that OnRefreshDevice began; the button follows further down, once the
    // rows are loaded.
    ZODUD::BusyLoading* spinner = findChild<ZODUD::BusyLoading*>();
    if (spinner)
        spinner->Stop();
    LoadDevices();
    // Asked only after the rows exist: ApplyDeviceStatus looks a device up by its id and drops a
    // status that has no row.
    if (JXCServer* server = GetServer())
        JXCQueryDeviceStatus(server, {});
    m_BtnRfresh->setEnabled(true);
    UpdateDeviceCount();
    const int result = JXCDispatcher::OnDataInitEvent(event);
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0032_MainView")),
                               kSplashMs);
    return result;
}

// Rebuilds the table from the store. Event servers are filtered out first, as in OnSyncData, so
// neither the load nor a later change gives them a row.
void DevManagerForm::LoadDevices()
{
    JXCServer* server = GetServer();
    if (!server)
        return;
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_DEV, all.get());
    RefPtr<IVMSList> shown(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (device && device->GetType() != VMS_DEV_EVENT_SERVER)
            shown->Add(device);
    }
    m_devModel->Clear();
    m_devModel->SetupModelData(shown.get());
    for (int i = 0; i < shown->GetCount(); ++i) {
        auto* device = static_cast<IVMSDataDEV*>(shown->At(i));
        VMSCloudAccountWMK::CloudidAddList(device);
        HandToManager(device);
        // With no old record, OnDeviceModified skips the manager, the viewers and the table, and
        // only tells the local-network search that this device is stored.
        OnDeviceModified(device, nullptr, false);
    }
    const int cloudIds = VMSCloudAccountWMK::QueryCloudidList().size();
    VMSDBG_Printf_f(kLogMask, 4, "DevManagerForm::LoadDevices", "devices %d, cloud IDs %d", shown->GetCount(),
                    cloudIds);
    m_devProxy->invalidate();
}

// Passes a device to the connection manager. Suite servers and devices with the rtsp protocol are
// left out, and so is everything while no manager exists; such devices still keep their row in the
// table.
void DevManagerForm::HandToManager(IVMSDataDEV* device)
{
    InitCloudServers(GetServer());
    if (!m_devManager || !device || IsSuiteServer(device) || device->GetProtocal() == QLatin1String("rtsp"))
        return;
    m_devManager->AddDevice(device, 0);
}

int DevManagerForm::OnDataChangeEvent(VMSAppEvent* event)
{
    // Returns -1 for another category or while the page is not ready, and touches no row.
    if (event->GetCategory() != kCategoryDevices || !IsReady())
        return -1;
    OnSyncData(event->GetOperation(), event->GetData(), event->GetObject());
    // A new or changed record may now pass or fail the filters, so they are applied again before
    // the count is refreshed.
    m_devProxy->invalidate();
    ApplyStateFilter();
    UpdateDeviceCount();
    return 0;
}

// Routes one store change: act 0 adds, 1 deletes, 2 modifies, and anything else is ignored. p1 is
// used for a modification only, as the record before the change.
void DevManagerForm::OnSyncData(int act, void* p0, void* p1)
{
    // A void pointer must be cast back to the type it was passed as, here IVMSData and for p1
    // IJXRef; only then can dynamic_cast find the device type. Casting straight to IVMSDataDEV
    // could give a wrong address.
    auto* device = dynamic_cast<IVMSDataDEV*>(static_cast<IVMSData*>(p0));
    if (!device || device->GetType() == VMS_DEV_EVENT_SERVER)
        return;
    switch (act) {
    case 0:
        OnDeviceAdded(device);
        break;
    case 1:
        OnDeviceDeleted(device);
        break;
    case 2:
        OnDeviceModified(device, dynamic_cast<IVMSDataDEV*>(static_cast<IJXRef*>(p1)), false);
        break;
    default:
        break;
    }
}

void DevManagerForm::OnDeviceAdded(IVMSDataDEV* device)
{
    // A model that was never set up has no list to insert into, so it gets an empty one first.
    if (m_devModel->GetRowCount() == 0 && !m_devModel->GetRawData()) {
        RefPtr<IVMSList> empty(IVMSList::CreateObject());
        m_devModel->SetupModelData(empty.get());
    }
    // The id check keeps a repeated add from making a second row. The status is asked for
    // afterwards, for this device alone, so that the answer finds its row.
    if (m_devModel->FindDataByID(device->GetID()) < 0)
        m_devModel->OnInsert(device);
    if (JXCServer* server = GetServer())
        JXCQueryDeviceStatus(server, {device->GetID()});
    HandToManager(device);
    m_lanSearch->OnDeviceStored(device);
}

void DevManagerForm::OnDeviceDeleted(IVMSDataDEV* device)
{
    // The preview is closed first, while the device is still in the table and the manager.
    if (m_preview->isVisible() && m_preview->GetDeviceID() == device->GetID())
        m_preview->OnClose();
    m_lanSearch->OnDeviceRemoved(device->GetID());
    const int row = m_devModel->FindDataByID(device->GetID());
    if (row >= 0)
        m_devModel->OnDelete(row);
    if (m_devManager) {
        QString url;
        device->GetDeviceURL(url);
        m_devManager->RemoveDevice(url.isEmpty() ? CJXString() : CJXUrl(url).GetURLFull(), false);
    }
    // If the deleted row was the last checked one, the header mark is cleared and the page is told
    // that zero rows are checked, so no selection state outlives its rows.
    if (m_devModel->GetDetailCheckedCount() == 0) {
        m_devHeader->setChecked(0);
        OnTableViewRowChecked(m_TblDevTable, 0);
    }
}

// Has three kinds of caller. OnSyncData passes the old record and gets everything: manager,
// viewers, search and table. LoadDevices and ApplyDeviceStatus pass null for it, and then only the
// search is told, because the other steps compare the two records or replace the row.
void DevManagerForm::OnDeviceModified(IVMSDataDEV* device, IVMSDataDEV* old, bool quiet)
{
    if (device && old && m_devManager)
        m_devManager->ModifyDevice(device, old);
    if (device && old)
        TellViewersOfChange(device, old);
    if (device)
        m_lanSearch->OnDeviceStored(device);
    if (!quiet && device && old) {
        const int row = m_devModel->FindDataByID(device->GetID());
        if (row >= 0) {
            // The stored record carries no online state: keep the one the status records gave the row.
            auto* shown = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowData(row));
            if (shown) {
                device->SetOnline(shown->IsOnline());
                device->SetLoginErrorCode(shown->GetLoginErrorCode());
            }
            m_devModel->OnUpdate(m_devModel->GetRowData(row), device, true);
        }
        // Asked again here because TellViewersOfChange may just have closed the preview of a
        // disabled device. A record with no channels is not given to it.
        if (device->GetChanNumber() != 0 && PreviewShows(device))
            m_preview->SetPreviewData(device, true, false);
    }
}

bool DevManagerForm::PreviewShows(const IVMSDataDEV* device) const
{
    return m_preview->isVisible() && m_preview->GetDeviceID() == device->GetID();
}

void DevManagerForm::TellViewersOfChange(IVMSDataDEV* device, IVMSDataDEV* old)
{
    const uint32_t id = device->GetID();
    if (PreviewShows(device)) {
        if (!device->IsEnabled()) {
            m_preview->reject();
        } else {
            if (!device->IsAccessEqual(old))
                emit m_preview->SignalDeviceKeyChanged(id);
            // Sent only for a new password that is not empty; clearing the password tells the
            // preview nothing.
            if (!device->GetSubDevPwd().isEmpty() && device->GetSubDevPwd() != old->GetSubDevPwd())
                emit m_preview->SignalSubDevChanged(id);
        }
    }
    // From here on only the download dialog is concerned, and it needs to hear of a change only
    // when the confidential access data differ.
    if (device->IsAccessConfidentialEqual(old))
        return;
    // the main window's download dialog, when there is one, fetches that device's files with the new key
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* downloads = qobject_cast<DownLoadDialog*>(window))
            emit downloads->SignalDeviceKeyChanged(static_cast<uint>(id), device->GetAccessKey());
    }
}

// While an initialisation is pending the reset is skipped and the rows stay; LoadDevices clears
// the model itself before it fills it.
int DevManagerForm::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsInitPending())
        return 0;
    m_devModel->Clear();
    UpdateDeviceCount();
    return JXCDispatcher::OnDataResetEvent(event);
}

int DevManagerForm::OnAppEvent(VMSAppEvent* event)
{
    if (event && static_cast<int>(event->type()) == VMS_EVT_STATUS)
        OnStatusNotify(event);
    return 0;
}

// A status event carries either one record or a list of them. List entries of another type become
// null in the cast, and ApplyDeviceStatus ignores null.
void DevManagerForm::OnStatusNotify(VMSAppEvent* event)
{
    IVMSData* record = event->GetData();
    if (auto* status = dynamic_cast<IVMSDataEVT*>(record)) {
        ApplyDeviceStatus(status);
        return;
    }
    if (auto* list = dynamic_cast<IVMSList*>(record)) {
        for (int i = 0; i < list->GetCount(); ++i)
            ApplyDeviceStatus(dynamic_cast<IVMSDataEVT*>(list->At(i)));
    }
}

// Brings one status report into the device's row. StatusUpdate decides which parts apply, and the
// online state, the upgrade state and the notice are then handled independently, so one report may
// change several of them or none.
void DevManagerForm::ApplyDeviceStatus(IVMSDataEVT* status)
{
    if (!status)
        return;
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(status->GetDevice()));
    if (!device)
        return;
    // Worked out before anything is written, while the device still holds its earlier state.
    const RowStatusUpdate update = StatusUpdate(status, device, isVisible());
    if (update.online) {
        device->SetOnline(update.onlineValue);
        device->SetLoginErrorCode(update.loginCode);
        m_taskRun->Trigger();
        if (update.clearPwdChanged)
            device->SetPwdChanged(false);
        OnDeviceModified(device, nullptr, true);
    }
    if (update.upgrade) {
        // The percentage belongs to the state before, so it restarts at 0 together with the new
        // one.
        device->SetUpgPercent(0);
        device->SetUpgState(update.upgradeState);
    }
    if (!update.notice)
        return;
    const QString text = StatusNoticeText(status, device);
    if (!text.isEmpty())
        ZODUD::MultiMessageBox::Notify(tr("K4505_Fail"), text, 1);
}

void DevManagerForm::OnRefreshOnlineState()
{
    // Painting is held back so that the column refresh and the filtering show up as one repaint.
    // Updates must be switched on again at the end, or the table would stay frozen.
    m_TblDevTable->setUpdatesEnabled(false);
    m_devModel->RefreshColume(DeviceDataModel::ColOnline);
    ApplyStateFilter();
    m_TblDevTable->setUpdatesEnabled(true);
}

// Brings icons and buttons in line with the running upgrades. It goes over the model's rows, not
// the visible ones: if one of three devices is upgrading but filtered out, it has no cell to mask,
// yet refresh and delete are still switched off.
void DevManagerForm::OnDeviceUpgrading2()
{
    bool upgrading = false;
    for (int row = 0; row < m_devModel->GetRowCount(); ++row) {
        IVMSDataDEV* device = RowDevice(row);
        const bool running = device && IsUpgradeRunning(device->GetUpgState());
        upgrading = upgrading || running;
        const QModelIndex cell =
            m_devProxy->mapFromSource(m_devModel->index(row, VMSTableDevDelegate::kColAction));
        // mapFromSource gives an invalid index for a filtered row. Mask 0 gives an idle row its
        // icons back after its upgrade has ended.
        if (cell.isValid())
            m_devDelegate->SetActionButtonMask(cell, running ? kUpgradingActionMask : 0);
    }
    // Refresh and delete wait until no device is being upgraded.
    m_upgrading = upgrading;
    m_BtnRfresh->setEnabled(!upgrading);
    // Delete also needs a checked row, so the end of an upgrade alone does not enable it.
    m_BtnDel->setEnabled(!upgrading && !CheckedRows(false).isEmpty());
    m_devModel->RefreshColume(DeviceDataModel::ColUpgrade);
}

// Carries a changed user and password to the search rows linked to that device, then to the stored
// device. Id 0 is refused at the start, since it would match every found row whose device id is 0.
void DevManagerForm::OnUpdatePwd(uint id, IVMSDataDEV* dev)
{
    if (id == 0 || !dev)
        return;
    for (int i = 0; i < m_srhModel->GetRowCount(); ++i) {
        IVMSDataDEVSrh* found = SearchRow(i);
        if (found && found->GetDeviceID() == id) {
            found->SetSrhUsr(dev->GetUser());
            found->SetSrhPwd(dev->GetPwd());
        }
    }
    if (!GetServer())
        return;
    auto* row = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(id));
    // The stored device is rewritten only in online state 0; in any other state its login data
    // stay as they are.
    if (!row || row->IsOnline() != 0)
        return;
    // The new login goes into a clone, which is sent to the server and then replaces the row's
    // record in the model.
    RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(row->Clone()));
    clone->SetUser(dev->GetUser());
    clone->SetPwd(dev->GetPwd());
    JXCUpdateDev(GetServer(), clone.get());
    m_devModel->OnUpdate(row, clone.get());
}
