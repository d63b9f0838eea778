// The device page's device list files: export of the stored devices and import through the add dialog.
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
#include "device/page/DeviceListPassphraseDlg.h"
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

// Returns an empty string when the operator cancels, and both callers then stop without a message.
// A set m_fileChooser replaces both dialogs and gets the save flag, so it has to tell an export
// from an import itself.
QString DevManagerForm::ChooseFile(bool save)
{
    if (m_fileChooser)
        return m_fileChooser(save);
    if (save)
        return QFileDialog::getSaveFileName(nullptr, tr("K3723_Export"),
                                            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                            QStringLiteral("Configuration Files(*.cfg)"));
    return QFileDialog::getOpenFileName(this, tr("K0431_Selmport"), QString(), tr("Files (*.xml *.cfg)"));
}

// The empty path makes ExportToFile ask for a target. Its result can be dropped because failed
// reads and writes are already reported there.
void DevManagerForm::OnExport()
{
    const int result = ExportToFile(QString());
    Q_UNUSED(result);
}

// Returns 0 only after the file is written, and -1 for a missing right, nothing to export, a
// cancelled dialog or a failed write. Writing is the last step, so an early return leaves an
// existing target as it was.
int DevManagerForm::ExportToFile(const QString& path)
{
    std::vector<uint32_t> ids;
    bool server = false;
    bool cloud = false;
    for (int row : CheckedRows(true)) {
        IVMSDataDEV* device = RowDevice(row);
        // Suite servers and cloud devices are left out but do not stop the export; each kind gives
        // one notice after the loop, however many rows it had.
        if (IsSuiteServer(device)) {
            server = true;
            continue;
        }
        // The range is 1 to 19999: a device with 0 or 20000 goes on to the right check and can be
        // exported, one with 19999 is skipped.
        if (device->GetCloud() >= 1 && device->GetCloud() < 20000) {
            cloud = true;
            continue;
        }
        // One row without the right ends the whole export, even if earlier rows already put their
        // ids in the list. Skipped rows never get this far, so they cannot cause the refusal.
        if (!HasDeviceRight(device)) {
            ShowNoRight();
            return -1;
        }
        ids.push_back(device->GetID());
    }
    if (server)
        ZODUD::MultiMessageBox::Notify(tr("K4604_LbWarning"), tr("K9143_Sever"), 1);
    if (cloud)
        ZODUD::MultiMessageBox::Notify(tr("K4604_LbWarning"), tr("K9144_CloudDevice"), 1);
    // The records come from the server by id, not from the table rows. The list stays empty when
    // no id was collected or there is no server, so the single count check below covers those
    // cases too.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    if (!ids.empty() && GetServer())
        JXCGetVMSObjectBatch(GetServer(), VMS_OBJ_DEV, ids, list.get());
    if (list->GetCount() == 0) {
        ZODUD::MessageBox::Warning(this, tr("K2356_Fail"), tr("K9145_DeviceExportFailed"));
        return -1;
    }
    const QString target = path.isEmpty() ? ChooseFile(true) : path;
    if (target.isEmpty())
        return -1;
    // The passwords and keys travel sealed under the operator's passphrase.
    const DeviceListSeal seal = DeviceListPassphraseDlg::AskNew(this);
    // An unset seal ends the export silently. It has to be settled before BuildJsonList, which
    // takes the seal for the secrets it writes.
    if (!seal.IsSet())
        return -1;
    if (DeviceListFile::WriteListFile(target, DeviceListFile::BuildJsonList(list.get(), &seal)) != 0) {
        ZODUD::MessageBox::Warning(this, tr("K2356_Fail"), tr("K9145_DeviceExportFailed"));
        return -1;
    }
    ZODUD::MessageBox::Information(this, tr("K2354_Success"), tr("K9142_DeviceExportSuccess"));
    return 0;
}

// The list is cleared first so that records of an earlier file cannot be mixed with this one. The
// returned code is ReadList's own, which OnImport tells apart.
int DevManagerForm::ReadImportFile(const QString& path)
{
    m_importRecords.clear();
    return DeviceListPassphraseDlg::ReadList(this, path, m_importRecords);
}

// Reading runs here, before any task exists, and may involve the operator; only the storing is
// handed to a BusyLoading task.
void DevManagerForm::OnImport()
{
    const QString path = ChooseFile(false);
    if (path.isEmpty())
        return;
    const int read = ReadImportFile(path);
    // A cancel stays silent. It must be tested before the next check, which would report it as a
    // refused file.
    if (read == DeviceListPassphraseDlg::ListCancelled)
        return;
    if (read != DeviceListPassphraseDlg::ListReadDone) {
        // Nothing read is not a finished import.
        m_importRecords.clear();
        ZODUD::MultiMessageBox::Notify(tr("K4602_LbTitle"), DeviceListFile::RefusedText(), 1);
        return;
    }
    // The task stores a copy; the page's list is free again at once.
    auto records = std::make_shared<QList<DeviceImportRecord>>(std::exchange(m_importRecords, {}));
    // The lambda holds the shared pointer by value, so the list outlives this method. The non-null
    // pointer makes CreateImportedDevices use that list and leave m_importRecords alone while the
    // task runs.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [this, records]() { return CreateImportedDevices(records.get()); },
        "CreateImportedDevices");
    if (!busy)
        return;
    // With the page as context object, the connection ends when the page is destroyed. Any
    // positive count reports the import as over; 0 and -1 both show the failure text.
    connect(busy, &ZODUD::BusyLoading::returned, this, [](int stored) {
        if (stored > 0)
            ZODUD::MultiMessageBox::Notify(tr("K4602_LbTitle"), tr("K8591_ImportOver"), 0);
        else
            ZODUD::MultiMessageBox::Notify(tr("K4602_LbTitle"), tr("K2356_Fail"), 1);
    });
}

// param must be null or point to a QList of DeviceImportRecord, since the cast checks nothing. A
// passed list is copied and stays unchanged, while the page's own list is emptied by the exchange,
// so a second call without param cannot store the same records again.
int DevManagerForm::CreateImportedDevices(void* param)
{
    // A task gets the copy the GUI thread handed over; a call without one takes the page's own records.
    QList<DeviceImportRecord> records =
        param ? *static_cast<const QList<DeviceImportRecord>*>(param) : std::exchange(m_importRecords, {});
    const int stored = DeviceListFile::StoreDevices(GetServer(), std::move(records));
    // Narrows the result to a count, 0 or -1: 7 stays 7, 0 stays 0 and -5 becomes -1.
    return stored > 0 ? stored : (stored < 0 ? -1 : 0);
}
