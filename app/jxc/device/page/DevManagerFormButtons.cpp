// The device page's buttons over the checked rows: search, add, delete, refresh, disconnect, arming, status
// and upgrade.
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
#include <QTimer>
#include <QUrl>

#include <set>
#include <utility>

using namespace DevicePageRules;

namespace {
constexpr int kCategoryDevices = 1;
// Length of the window sent with an arm or disarm request: 28800 s is 8 hours, so a task run at
// 20:00:00 sends 04:00:00 of the next day as the end.
constexpr int kArmSeconds = 28800;
// Bits tested against the device's ability word. For example 0x01800000 carries both this bit and
// the next one, while 0x00800000 carries this one alone.
constexpr uint32_t kAbilityArm = 0x00800000;
constexpr uint32_t kAbilityDisarmRecorder = 0x01000000;
// Mode numbers for JXCGISetAlmDisarm, which serves both directions: the mode alone tells arming
// from disarming.
constexpr int kModeArm = 0;
constexpr int kModeDisarm = 3;
constexpr int kModeDisarmRecorder = 1;
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
} // namespace

void DevManagerForm::OnTry2AddDevice(IVMSList*) {}

void DevManagerForm::OnSearchFinished()
{
    m_searchTimer->stop();
    m_lanSearch->OnSearchFinished();
}

void DevManagerForm::OnAddDevice()
{
    AddDeviceDialog dialog(this, ADD_MODE_IP, nullptr, 0);
    dialog.exec();
}

// The header's check mark and the filter text belong to the previous results, so they are reset
// before the new search starts. With neither protocol ticked the filter text stays, and the search
// is still started, with an empty list.
void DevManagerForm::OnSearchDevice()
{
    m_srhHeader->setChecked(0);
    QStringList protocols;
    if (m_chkprotovi->isChecked())
        protocols << DeviceLanSearch::kProtocolTovi;
    if (m_chkpronvif->isChecked())
        protocols << DeviceLanSearch::kProtocolOnvif;
    if (!protocols.isEmpty())
        m_edtSearchFilter->clear();
    m_lanSearch->Start(protocols);
    UpdateSearchCount();
}

void DevManagerForm::OnRefreshSearch() {}

// Turns the checked search rows into device records for the add dialog. Each found entry fills a
// fresh IVMSDataDEV through GetData, so the dialog works on these records and not on the search
// rows. With no row checked the dialog opens with an empty array.
void DevManagerForm::OnSearchAdd()
{
    RefPtr<IVMSArray> chosen(IVMSArray::CreateObject());
    for (int row = 0; row < m_srhModel->GetRowCount(); ++row) {
        auto* found = dynamic_cast<IVMSDataDEVSrh*>(m_srhModel->GetRowData(row));
        if (!found || !m_srhModel->IsRowChecked(row))
            continue;
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        found->GetData(device.get());
        chosen->Add(device.get());
    }
    AddDeviceDialog dialog(this, ADD_MODE_SEARCH, chosen.get(), 0);
    dialog.exec();
}

void DevManagerForm::OnShowQR()
{
    // Hidden rows count too (false), and the code shown is that of the first checked row in model
    // order, however many are checked.
    const QList<int> rows = CheckedRows(false);
    if (rows.isEmpty())
        return;
    if (!HasDeviceRight(RowDevice(rows.first())))
        return ShowNoRight();
    ShowQRDialog(RowDevice(rows.first()));
}

// All or nothing: the first checked device without the right, or refused by the batch rules (which
// are also told whether it is already upgrading), ends the action before the dialog gets any
// device.
void DevManagerForm::OnUpgrade()
{
    QList<IVMSDataDEV*> devices;
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        if (!HasDeviceRight(device))
            return ShowNoRight();
        if (Refused(RefuseBatchUpgrade(device, m_updater->IsUpgrading(device))))
            return;
        devices.append(device);
    }
    if (devices.isEmpty())
        return;
    m_upgradeDialog->SetDevices(devices);
    m_upgradeDialog->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnStatus()
{
    // Declared before the dialog, so the list outlives it: locals are destroyed in reverse order.
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        if (!HasDeviceRight(device))
            return ShowNoRight();
        devices->Add(device);
    }
    if (devices->GetCount() == 0)
        return;
    DevicesStatusDlg dialog(this);
    dialog.SetDevices(devices.get());
    dialog.exec(ZODUD::ShowModalApp);
}

void DevManagerForm::OnDelDevice()
{
    if (!ConfirmDelete() || !GetServer())
        return;
    std::vector<uint32_t> ids;
    // Unlike the other buttons, delete passes true and leaves out checked rows that the text
    // filter hides, so the operator does not remove devices that are out of sight. One device
    // without the right stops the whole batch, since the ids are sent only after the loop.
    for (int row : CheckedRows(true)) {
        IVMSDataDEV* device = RowDevice(row);
        if (!HasDeviceRight(device))
            return ShowNoRight();
        ids.push_back(device->GetID());
    }
    if (!ids.empty())
        JXCBatchDeleteDev(GetServer(), ids);
}

// Fetches the devices from the server again and asks the disconnected ones to log in. The button
// stays off and the spinner runs until OnDataInitEvent enables the one and stops the other, so a
// refresh relies on that event arriving.
void DevManagerForm::OnRefreshDevice()
{
    JXCServer* server = GetServer();
    if (!server)
        return;
    m_BtnRfresh->setEnabled(false);
    ZODUD::BusyLoading::animate(this);
    JXCSyncronizeData(server, kCategoryDevices, false);
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(server, all.get());
    std::vector<RefPtr<IVMSDataDEV>> relogin;
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (!device)
            continue;
        // Only devices the operator manages are asked to log in again.
        if (!HasDeviceRight(device))
            continue;
        // The online state is read from the table's row, not from the fetched record, because
        // stored records carry none. A device without a row is therefore not asked to log in
        // again.
        const int row = m_devModel->FindDataByID(device->GetID());
        IVMSDataDEV* shown = row >= 0 ? RowDevice(row) : nullptr;
        if (shown && (shown->IsOnline() == 0 || shown->IsOnline() == 2))
            relogin.push_back(RefPtr<IVMSDataDEV>::Share(device));
    }
    for (const RefPtr<IVMSDataDEV>& device : relogin) {
        device->SetReLogin(true);
        JXCUpdateDev(server, device.get());
    }
}

void DevManagerForm::OnDeviceDisconnect()
{
    UpdateCheckedDevices([](IVMSDataDEV* device) { device->SetManualDisc(true); });
}

void DevManagerForm::OnDeviceReconnect()
{
    // Every copy loses its manual-disconnect mark, but only those in online state 0 or 2 are also
    // told to log in again; a device in another state keeps its session.
    UpdateCheckedDevices([](IVMSDataDEV* device) {
        if (device->IsOnline() == 0 || device->IsOnline() == 2)
            device->SetReLogin(true);
        device->SetManualDisc(false);
    });
}

void DevManagerForm::UpdateCheckedDevices(const std::function<void(IVMSDataDEV*)>& change)
{
    // Nothing is written unless the operator holds the right for every checked device.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        // Tested before the right, so a checked suite server neither blocks the others nor raises
        // the notice.
        if (IsSuiteServer(device))
            continue;
        if (!HasDeviceRight(device))
            return ShowNoRight();
        // The change is made on a clone: the row's own record stays as it is if a later row lacks
        // the right and the list is dropped.
        RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(device->Clone()));
        change(clone.get());
        list->Add(clone.get());
    }
    if (list->GetCount() > 0 && GetServer())
        JXCUpdateData(GetServer(), kCategoryDevices, list.get());
}

void DevManagerForm::OnArming()
{
    StartAlarmTask(true);
}

void DevManagerForm::OnDisarm()
{
    StartAlarmTask(false);
}

void DevManagerForm::StartAlarmTask(bool arm)
{
    if (!m_devModel)
        return;
    // The rows and the rights are read here, on the GUI thread; the task works on this copy only.
    QList<AlarmTarget> collected;
    for (int row : CheckedRows(false)) {
        IVMSDataDEV* device = RowDevice(row);
        // Devices that are offline, of another type or without the arm bit are left out silently
        // and do not count as failures. A device that only lacks the operator's right is kept with
        // allowed false, so the task can report it by name.
        if (device->IsOnline() == kStateOffline ||
            (device->GetType() != VMS_DEV_IPC && device->GetType() != VMS_DEV_NVR) ||
            !(device->GetAblity() & kAbilityArm))
            continue;
        collected.append({device->GetID(), device->GetName(), device->GetType(), device->GetAblity(),
                          HasDeviceRight(device)});
    }
    // Held by shared pointer because this method returns while the task may still be running; the
    // lambda's copy keeps the list alive for the raw pointer handed to OnArming or OnDisarm.
    auto targets = std::make_shared<QList<AlarmTarget>>(std::move(collected));
    ZODUD::BusyLoading::Start(
        this, this,
        [this, arm, targets]() { return arm ? OnArming(targets.get()) : OnDisarm(targets.get()); },
        arm ? "OnArming" : "OnDisarm");
}

// Task body behind the button slot of the same name. The pointer must be a QList of AlarmTarget,
// as StartAlarmTask passes it; null does nothing and gives 0.
int DevManagerForm::OnArming(void* targets)
{
    return targets ? RunAlarmTask(true, *static_cast<const QList<AlarmTarget>*>(targets)) : 0;
}

int DevManagerForm::OnDisarm(void* targets)
{
    return targets ? RunAlarmTask(false, *static_cast<const QList<AlarmTarget>*>(targets)) : 0;
}

// Runs in the task, so it reads only the copied targets and reports by signal instead of opening
// message boxes. Returns the number of failed devices. Each failure is reported by name, while
// success is reported once and only if nothing failed: with three targets and one failure there is
// one failure message, no success message, and the result is 1.
int DevManagerForm::RunAlarmTask(bool arm, const QList<AlarmTarget>& targets)
{
    // Read once, so all devices of one run get the same window.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray begin = now.toString(QLatin1String(kTimeFormat)).toUtf8();
    const QByteArray end = now.addSecs(kArmSeconds).toString(QLatin1String(kTimeFormat)).toUtf8();
    int failed = 0;
    int succeeded = 0;
    for (const AlarmTarget& target : targets) {
        bool ok = false;
        // ok stays false for a target without the right, with an empty address or without a
        // handle, so each of these ends up as a failure below.
        if (target.allowed) {
            CJXString url;
            GetDeviceCgiUrl(static_cast<int>(target.id), url);
            JXCGIHANDLE handle = nullptr;
            if (!url.IsEmpty() && JXCGIConfigCreate(&handle, url.GetBuffer()) == 0 && handle) {
                if (target.type == VMS_DEV_IPC) {
                    ok = JXCGISetAlmDisarm(handle, arm ? kModeArm : kModeDisarm, nullptr, begin.constData(),
                                           end.constData()) == 0;
                } else {
                    CJXString channels;
                    // Arming a recorder sends mode 0. Disarming depends on its ability: 0x01800000
                    // has the recorder bit and gives mode 1, 0x00800000 lacks it and gives mode 3.
                    const int mode =
                        arm ? kModeArm
                            : ((target.ability & kAbilityDisarmRecorder) ? kModeDisarmRecorder : kModeDisarm);
                    // A recorder also needs its channel numbers, so they are asked for first; if
                    // that fails, the && keeps the set request from being sent with an empty
                    // channel list.
                    ok = JXCGIGetAlmDisarmNumber(handle, channels) == 0 &&
                         JXCGISetAlmDisarm(handle, mode, channels.GetBuffer(), begin.constData(),
                                           end.constData()) == 0;
                }
                // Reached whether or not the requests succeeded, so each created handle is
                // released before the next device.
                JXCGIConfigDelete(handle);
            }
        }
        if (ok) {
            ++succeeded;
        } else {
            ++failed;
            emit SignalReportError(1, tr("K4505_Fail"),
                                   (arm ? tr("K10370_ArmFail") : tr("K10371_DisarmFail")).arg(target.name));
        }
    }
    if (succeeded > 0 && failed == 0)
        emit SignalReportError(2, tr("K4503_Success"),
                               arm ? tr("K10368_ArmSuccess") : tr("K10369_DisarmSuccess"));
    return failed;
}

// Shows what the alarm task signals: 1 is a failure and opens a message box, 2 is a success and
// goes to the notifier. Other values show nothing.
void DevManagerForm::OnReportError(int ret, QString info, QString message)
{
    if (ret == 1)
        ZODUD::MultiMessageBox::Notify(info, message, 1);
    else if (ret == 2)
        ZODUD::NotifierManager::instance().notify(info, message, 0, QStringLiteral("#"));
}
