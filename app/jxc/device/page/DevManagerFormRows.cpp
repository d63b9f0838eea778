// The device page's row actions: the icons and menu of a device row or a found row, and the checks before
// them.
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
#include <QUrl>

#include <memory>
#include <set>
#include <utility>

using namespace DevicePageRules;

// Judges the device table's actions up to 5. Search table actions pass here because their handlers
// call SearchRowAllowed themselves.
bool DevManagerForm::CheckDevAuthority(QTableView* table, QModelIndex index, int action)
{
    if (table != m_TblDevTable || action > 5)
        return true;
    // The index belongs to the proxy, whose order and filter can differ from the model: view row 0
    // may be source row 7. Without the mapping the right of another device would be checked.
    const QModelIndex source = m_devProxy->mapToSource(index);
    IVMSDataDEV* device = RowDevice(source.row());
    // A row without a device counts as refused, so the caller shows the missing-right message.
    if (!device)
        return false;
    return HasDeviceRight(device, RowActionRight(action));
}

// Single entry for the row icons of both tables. The right is checked first, then the table
// decides how the action number is read, as each table has its own set of constants. The handlers
// expect source model rows, so the index is mapped before each call.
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
        // Ends here for every search action, known or not, so that its number is not read as a
        // device row action below.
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
    // This only opens the menu; the handlers of its entries fetch the row later from the menu's
    // property.
    case kRowMore:
        OnRowMoreAction(row);
        break;
    default:
        break;
    }
}

// Serves both tables: the table argument decides whether curRow counts in the search model or in
// the device model.
void DevManagerForm::OnRowPreview(QTableView* table, int curRow)
{
    if (table == m_TblSearch) {
        IVMSDataDEVSrh* found = SearchRow(curRow);
        if (!found || !SearchRowAllowed(found))
            return;
        // The preview dialog is a member reused for all rows, so it is shown only after it has
        // accepted this row's data with 0.
        if (m_preview->SetPreviewData(found, false, false) == 0)
            m_preview->exec(ZODUD::ShowModalWindow);
        return;
    }
    IVMSDataDEV* device = RowDevice(curRow);
    if (!device)
        return;
    // The right comes before RefusePreview, so an operator without it sees that message and not
    // the reason why the preview is refused.
    if (!HasDeviceRight(device))
        return ShowNoRight();
    if (Refused(RefusePreview(device)))
        return;
    if (m_preview->SetPreviewData(device, false, false) == 0)
        m_preview->exec(ZODUD::ShowModalWindow);
}

// The right check sits in OnsigActionTriggered and not here, so a new caller has to run
// CheckDevAuthority first.
void DevManagerForm::OnRowEdit(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    // The null test must stand first, since the refusal rule is given the device.
    if (!device || Refused(RefuseEdit(device)))
        return;
    // Address mode 5 is the cloud ID mode and opens the dialog for cloud ID editing; modes such as
    // 1 or 3 use the ordinary edit mode.
    AddDeviceDialog dialog(this, device->GetAddressMode() == 5 ? ADD_MODE_EDIT_CLOUD_ID : ADD_MODE_EDIT,
                           device, 0);
    dialog.exec();
}

// A record server gets its own dialog, types up to VMS_DEV_IPS get the remote configuration, and
// for a higher type nothing opens.
void DevManagerForm::OnRowConfig(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseConfig(device)))
        return;
    if (device->GetType() == VMS_DEV_RECORD_SERVER) {
        // a record server is configured through the record-server library, not the device CGI pages
        PageRecordServerConfig dialog(this);
        // Connected before the pages load and the modal loop starts, so a download begun inside
        // the dialog is passed on as the page's own signal.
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

// The updater knows whether this device is being upgraded, so its answer is handed to the rule,
// which gets the device and that state together.
void DevManagerForm::OnRowUpgrade(int row)
{
    IVMSDataDEV* device = RowDevice(row);
    if (!device || Refused(RefuseUpgrade(device, m_updater->IsUpgrading(device))))
        return;
    m_upgradeDialog->SetDevice(device);
    m_upgradeDialog->exec(ZODUD::ShowModalWindow);
}

// Asks for confirmation only when the row has a device. The delete goes to the server by id; the
// table row is not removed here.
void DevManagerForm::OnRowDelete(int curRow)
{
    IVMSDataDEV* device = RowDevice(curRow);
    if (!device || !ConfirmDelete() || !GetServer())
        return;
    JXCDeleteDev(GetServer(), device->GetID());
}

void DevManagerForm::OnRowRefresh(int) {}

// The popup returns at once, so the source row is kept in the menu's RowIndex property, set before
// the menu shows. The modify IP, web, status and QR handlers read it from there. An unset property
// would read as row 0, so they depend on this method having run.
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
    // Menu entries do not pass through CheckDevAuthority, so the right is checked here.
    if (!HasDeviceRight(device))
        return ShowNoRight();
    OpenDeviceWebPage(device);
}

// The leading :: in the call selects the free function of the same name; without it this method
// would call itself without end.
void DevManagerForm::OpenDeviceWebPage(IVMSDataDEV* device)
{
    ::OpenDeviceWebPage(device);
}

QString DevManagerForm::GetLanguageTag()
{
    return LanguageTagOf(DAVIrovude::GetAppSetting(QStringLiteral("skin/language")).toString());
}

// One fetch gives two answers: the embedded flag is returned and the plugin flag goes out through
// freePlugin, which may be null when the caller does not need it.
bool DevManagerForm::ProbeWebPage(const IVMSDataDEV* device, bool* freePlugin)
{
    const QUrl address = WebProbeAddress(device, DevicesStatusServices::CgiUrl(device),
                                         ZODUD::Customization().GetCloudWebAddr());
    const WebFlags flags = FetchWebFlags(address);
    if (freePlugin)
        *freePlugin = flags.freePlugin;
    return flags.embedded;
}

// Strips user name and password before the address leaves the program: user:pw@host:8080 becomes
// host:8080. The address is taken by value, so the caller's copy keeps them.
void DevManagerForm::OpenBrowser(QUrl address)
{
    address.setUserInfo(QString());
    QDesktopServices::openUrl(address);
}

// Here the refusal rule comes before the right, the reverse of the preview. Refresh has to follow
// SetDevice because the detail dialog is shared by all rows and would otherwise still refer to an
// earlier device.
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

// Encodes the cloud ID, or the GUID when there is none, and repeats the same text in the title. A
// null device is accepted because OnRowQRCode passes the row lookup on unchecked.
void DevManagerForm::ShowQRDialog(const IVMSDataDEV* device)
{
    if (!device)
        return;
    const QString text = device->GetCloudID().isEmpty() ? device->GetGUID() : device->GetCloudID();
    m_qrDialog->SetQRString(text);
    m_qrDialog->SetTitle(tr("K10349_QRCode") + QLatin1Char('-') + text);
    m_qrDialog->exec(ZODUD::ShowModalWindow);
}

// Gives null when the row holds no search record, so each handler tests the result before using
// it.
IVMSDataDEVSrh* DevManagerForm::SearchRow(int row) const
{
    return dynamic_cast<IVMSDataDEVSrh*>(m_srhModel->GetRowData(row));
}

// Id 0 marks a device that is not in the list yet, and anyone may act on it. A non-zero id that
// the device model does not hold is refused like a missing right, as there is no device to check.
// The message is shown here, so callers just return.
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
    // The protocol is tested before the right, so a device of another protocol gives "not
    // supported" to every operator.
    if (found->GetProtocol() != DeviceLanSearch::kProtocolTovi)
        return ShowDeviceError(kErrNotSupported);
    if (!SearchRowAllowed(found))
        return;
    ModifyIPForm form(this);
    // The form reports a changed address through this signal while it is still open, so the
    // connection must exist before exec.
    connect(&form, &ModifyIPForm::SigUpdateSearchModel, this, &DevManagerForm::OnUpdateSrhModel);
    form.SetSearchDevice(found);
    form.exec(ZODUD::ShowModalWindow);
}

// A found device that is already stored is opened through its stored record; otherwise, or when
// that fetch fails, a plain http address is built from the search result.
void DevManagerForm::OnRowSearchWeb(int row)
{
    IVMSDataDEVSrh* found = SearchRow(row);
    if (!found || !SearchRowAllowed(found))
        return;
    if (found->GetDeviceID() != 0 && GetServer()) {
        // The RefPtr keeps the fetched record alive until OpenDeviceWebPage has returned.
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        if (JXCGetDev(GetServer(), found->GetDeviceID(), device.get()) == 0)
            return OpenDeviceWebPage(device.get());
    }
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(found->GetIP(0));
    // A port is set only when the search gave one. A Tovi device with HTTP port 8080 opens on
    // 8080; an ONVIF device with port 0 gets no port, and the browser uses 80, the http default.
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
    // The model is updated first, then the proxy sorts and filters again with the new values, and
    // the count is taken last so that it matches the rows now shown.
    m_srhModel->OnUpdate(oldsrh, newsrh, false);
    m_srhProxy->invalidate();
    UpdateSearchCount();
}
