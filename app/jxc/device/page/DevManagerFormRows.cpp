// The device page's row actions: the icons and menu of a device row or a found row, and the checks before
// them.
#include "device/page/DevManagerForm.h"

#include "ui_devmanagerform.h"

#include "base/DevicesStatusServices.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/maintenance/CDlgActive.h"
#include "device/maintenance/JXCUpdaterManager.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/maintenance/UpgradeDialog.h"
#include "device/page/CDeviceManager.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/DeviceFilterDialog.h"
#include "device/page/DevicePageRules.h"
#include "device/page/DeviceWebPageOpener.h"
#include "device/page/DeviceWebProbe.h"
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

#include <memory>
#include <set>
#include <utility>

using namespace DevicePageRules;

namespace {
constexpr int kLoginNotActivated = -35;
constexpr int kDeclined = 1;
constexpr int kErrNoDevice = -1;
constexpr int kErrNoRight = -2;
constexpr int kErrBusy = -3;
} // namespace

bool DevManagerForm::CheckDevAuthority(QTableView* table, QModelIndex index, int action)
{
    if (table != m_TblDevTable || action > 5)
        return true;
    const QModelIndex source = m_devProxy->mapToSource(index);
    IVMSDataDEV* device = RowDevice(source.row());
    if (!device)
        return false;
    return HasDeviceRight(device, RowActionRight(action));
}

void DevManagerForm::OnsigActionTriggered(QAbstractItemView* table, QModelIndex index, int action)
{
    auto* view = qobject_cast<QTableView*>(table);
    if (!CheckDevAuthority(view, index, action)) {
        ShowNoRight();
        return;
    }
    if (view == m_TblSearch) {
        const int row = m_srhProxy->mapToSource(index).row();
        if (action == kSearchPreview)
            OnRowPreview(view, row);
        else if (action == kSearchModifyIP)
            OnRowSearchIP(row);
        else if (action == kSearchWeb)
            OnRowSearchWeb(row);
        return;
    }
    if (view != m_TblDevTable)
        return;
    const int row = m_devProxy->mapToSource(index).row();
    switch (action) {
    case kRowPreview:
        OnRowPreview(view, row);
        break;
    case kRowEdit:
        OnRowEdit(row);
        break;
    case kRowConfig:
        OnRowConfig(row);
        break;
    case kRowUpgrade:
        OnRowUpgrade(row);
        break;
    case kRowDelete:
        OnRowDelete(row);
        break;
    case kRowMore:
        OnRowMoreAction(row);
        break;
    default:
        break;
    }
}

void DevManagerForm::OnRowPreview(QTableView* table, int curRow)
{
    if (table == m_TblSearch) {
        IVMSDataDEVSrh* found = SearchRow(curRow);
        if (!found || !SearchRowAllowed(found))
            return;
        if (!found->IsActivated())
            return static_cast<void>(OfferActivation(found));
        if (m_preview->SetPreviewData(found, false, false) == 0)
            m_preview->exec(ZODUD::ShowModalWindow);
        return;
    }
    IVMSDataDEV* device = RowDevice(curRow);
    if (!device)
        return;
    if (!HasDeviceRight(device))
        return ShowNoRight();
    const uint32_t refusal = RefusePreview(device);
    // A device that refused its log-in as not activated is offered the activation instead.
    if (refusal == kErrOffline && device->GetLoginErrorCode() == kLoginNotActivated)
        return static_cast<void>(OfferActivation(device->GetID()));
    if (Refused(refusal))
        return;
    if (m_preview->SetPreviewData(device, false, false) == 0)
        m_preview->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowEdit(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseEdit(device)))
        return;
    AddDeviceDialog dialog(this, device->GetAddressMode() == 5 ? ADD_MODE_EDIT_CLOUD_ID : ADD_MODE_EDIT,
                           device, 0);
    dialog.exec();
}

void DevManagerForm::OnRowConfig(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseConfig(device)))
        return;
    if (device->GetType() == VMS_DEV_RECORD_SERVER) {
        // a record server is configured through the record-server library, not the device CGI pages
        PageRecordServerConfig dialog(this);
        connect(&dialog, &PageRecordServerConfig::signalDownLoadStar, this,
                &DevManagerForm::signalDownLoadStar);
        if (dialog.SetDevice(device) != 0)
            return;
        dialog.LoadPages();
        dialog.exec(ZODUD::ShowModalWindow);
        return;
    }
    if (device->GetType() <= VMS_DEV_IPS)
        RemoteConfigurationDialog::Run(this, static_cast<int>(device->GetID()), device->IsOnline());
}

void DevManagerForm::OnRowUpgrade(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseUpgrade(device, m_updater->IsUpgrading(device))))
        return;
    m_upgradeDialog->SetDevice(device);
    m_upgradeDialog->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowDelete(int curRow)
{
    IVMSDataDEV* device = RowDevice(curRow);
    if (!device || !ConfirmDelete() || !GetServer())
        return;
    JXCDeleteDev(GetServer(), device->GetID());
}

void DevManagerForm::OnRowRefresh(int) {}

void DevManagerForm::OnRowMoreAction(int row)
{
    m_rowMenu->setProperty("RowIndex", row);
    m_rowMenu->popup(QCursor::pos());
}

void DevManagerForm::OnRowModifyIP()
{
    IVMSDataDEV* device = RowDevice(m_rowMenu->property("RowIndex").toInt());
    if (!device || Refused(RefuseModifyIP(device)))
        return;
    ModifyIPForm form(this);
    form.SetDevice(device);
    form.exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowWebBrowser()
{
    IVMSDataDEV* device = RowDevice(m_rowMenu->property("RowIndex").toInt());
    if (!device)
        return;
    if (!HasDeviceRight(device))
        return ShowNoRight();
    OpenDeviceWebPage(device);
}

void DevManagerForm::OpenDeviceWebPage(IVMSDataDEV* device)
{
    ::OpenDeviceWebPage(device);
}

QString DevManagerForm::GetLanguageTag()
{
    return LanguageTagOf(DAVIrovude::GetAppSetting(QStringLiteral("skin/language")).toString());
}

bool DevManagerForm::ProbeWebPage(const IVMSDataDEV* device, bool* freePlugin)
{
    const QUrl address = WebProbeAddress(device, DevicesStatusServices::CgiUrl(device),
                                         ZODUD::Customization().GetCloudWebAddr());
    const WebFlags flags = FetchWebFlags(address);
    if (freePlugin)
        *freePlugin = flags.freePlugin;
    return flags.embedded;
}

void DevManagerForm::OpenBrowser(QUrl address)
{
    address.setUserInfo(QString());
    QDesktopServices::openUrl(address);
}

void DevManagerForm::OnRowDevStatus()
{
    IVMSDataDEV* device = RowDevice(m_rowMenu->property("RowIndex").toInt());
    if (!device || Refused(RefuseDevStatus(device)))
        return;
    if (!HasDeviceRight(device))
        return ShowNoRight();
    if (m_detail->SetDevice(device) != 0)
        return;
    m_detail->Refresh();
    m_detail->exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowQRCode()
{
    ShowQRDialog(RowDevice(m_rowMenu->property("RowIndex").toInt()));
}

void DevManagerForm::ShowQRDialog(const IVMSDataDEV* device)
{
    if (!device)
        return;
    const QString text = device->GetCloudID().isEmpty() ? device->GetGUID() : device->GetCloudID();
    m_qrDialog->SetQRString(text);
    m_qrDialog->SetTitle(tr("K10349_QRCode") + QLatin1Char('-') + text);
    m_qrDialog->exec(ZODUD::ShowModalWindow);
}

IVMSDataDEVSrh* DevManagerForm::SearchRow(int row) const
{
    return dynamic_cast<IVMSDataDEVSrh*>(m_srhModel->GetRowData(row));
}

bool DevManagerForm::SearchRowAllowed(const IVMSDataDEVSrh* found)
{
    // A found device already in the list is the operator's only with the right for that device.
    if (found->GetDeviceID() == 0)
        return true;
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(found->GetDeviceID()));
    if (device && HasDeviceRight(device))
        return true;
    ShowNoRight();
    return false;
}

void DevManagerForm::OnRowSearchIP(int row)
{
    IVMSDataDEVSrh* found = SearchRow(row);
    if (!found)
        return;
    if (found->GetProtocol() != DeviceLanSearch::kProtocolTovi)
        return ShowDeviceError(kErrNotSupported);
    if (!SearchRowAllowed(found))
        return;
    ModifyIPForm form(this);
    connect(&form, &ModifyIPForm::SigUpdateSearchModel, this, &DevManagerForm::OnUpdateSrhModel);
    form.SetSearchDevice(found);
    form.exec(ZODUD::ShowModalWindow);
}

void DevManagerForm::OnRowSearchWeb(int row)
{
    IVMSDataDEVSrh* found = SearchRow(row);
    if (!found || !SearchRowAllowed(found))
        return;
    if (found->GetDeviceID() != 0 && GetServer()) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        if (JXCGetDev(GetServer(), found->GetDeviceID(), device.get()) == 0)
            return OpenDeviceWebPage(device.get());
    }
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(found->GetIP(0));
    if (found->GetProtocol() == DeviceLanSearch::kProtocolTovi && found->GetHttpPort() != 0)
        address.setPort(found->GetHttpPort());
    else if (found->GetProtocol() == DeviceLanSearch::kProtocolOnvif && found->GetOnvifPort() != 0)
        address.setPort(found->GetOnvifPort());
    OpenBrowser(address);
}

void DevManagerForm::OnUpdateSrhModel(IVMSDataDEVSrhPtr oldsrh, IVMSDataDEVSrhPtr newsrh)
{
    if (!oldsrh || !newsrh)
        return;
    m_srhModel->OnUpdate(oldsrh, newsrh, false);
    m_srhProxy->invalidate();
    UpdateSearchCount();
}

int DevManagerForm::OfferActivation(uint32_t deviceId)
{
    return OfferActivation(deviceId, {});
}

int DevManagerForm::OfferActivation(uint32_t deviceId, std::function<void(int)> answered)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(deviceId));
    if (!device)
        return kErrNoDevice;
    if (!HasDeviceRight(device)) {
        ShowNoRight();
        return kErrNoRight;
    }
    m_activationOffered.insert(deviceId);
    QString password;
    if (!AskActivationPassword(&password))
        return kDeclined;
    return SendActivation(
        DevicesStatusServices::CgiUrl(device), password,
        [this, deviceId, password]() {
            // The device now takes the administrator with the new password: store it and log in again. The
            // row is read again: it may have changed while the device answered.
            auto* now = dynamic_cast<IVMSDataDEV*>(m_devModel->GetRowDataByID(deviceId));
            JXCServer* server = GetServer();
            if (!now || !server)
                return;
            RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(now->Clone()));
            clone->SetUser(CDlgActive::kAccount);
            clone->SetPwd(password);
            clone->SetReLogin(true);
            JXCUpdateDev(server, clone.get());
        },
        std::move(answered));
}

int DevManagerForm::OfferActivation(IVMSDataDEVSrh* found)
{
    if (!found)
        return kErrNoDevice;
    if (found->GetDeviceID() != 0) {
        // the stored device's answer also marks its search row
        RefPtr<IVMSDataDEVSrh> row = RefPtr<IVMSDataDEVSrh>::Share(found);
        return OfferActivation(found->GetDeviceID(), [this, row](int code) {
            if (code == 0)
                MarkActivated(row.get(), QString());
        });
    }
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    found->GetData(device.get());
    QString password;
    if (!AskActivationPassword(&password))
        return kDeclined;
    // Adding the device from this row then logs in with the password just set; a row the search dropped
    // meanwhile is no longer in the list and stays out of it.
    RefPtr<IVMSDataDEVSrh> row = RefPtr<IVMSDataDEVSrh>::Share(found);
    return SendActivation(DevicesStatusServices::CgiUrl(device.get()), password,
                          [this, row, password]() { MarkActivated(row.get(), password); });
}

void DevManagerForm::MarkActivated(IVMSDataDEVSrh* found, const QString& password)
{
    if (!found)
        return;
    if (!password.isEmpty()) {
        found->SetSrhUsr(CDlgActive::kAccount);
        found->SetSrhPwd(password);
    }
    found->SetActivated(true);
    m_srhModel->OnUpdate(found, found, false);
}

bool DevManagerForm::AskActivationPassword(QString* password)
{
    CDlgActive dialog(this);
    if (dialog.exec(ZODUD::ShowModalWindow) != QDialog::Accepted)
        return false;
    *password = dialog.GetPassword();
    return true;
}

int DevManagerForm::SendActivation(const QString& cgiUrl, const QString& password,
                                   std::function<void()> activated, std::function<void(int)> answered)
{
    // the device takes up to its time-out: the page waits under its spinner, the GUI thread does not
    QPointer<DevManagerForm> self(this);
    auto answer = [self, activated, answered](int result) {
        if (!self)
            return;
        if (result != 0)
            ZODUD::MultiMessageBox::Notify(self->tr("K4505_Fail"),
                                           DeviceErrorText(static_cast<uint32_t>(result)), 1);
        else if (activated)
            activated();
        if (answered)
            answered(result);
        if (self->m_activationObserver)
            self->m_activationObserver(result);
    };
    if (!ZODUD::BusyLoading::Run(
            this, [cgiUrl, password]() { return CDlgActive::ActivateDevice(cgiUrl, password); }, answer))
        return kErrBusy;
    return 0;
}
