/*
 * Lists the devices of one cloud account with check boxes and adds the checked ones to the client.
 * CloudDevListDlg::SetData passes the account and its devices to the widget, which fills the
 * model; the model works out each cell when asked, the added state by querying the client's device
 * list. On confirm the dialog checks the operator's right, collects the checked rows, tests them
 * for duplicates and stores a changed copy of the account. A nonzero outcome keeps the dialog
 * open. The model and the dialog use the server they were given, or the application's when that is
 * null.
 */
#include "cloud/devices/CloudDevListDlg.h"

#include "ui_CloudDevListWidget.h"

#include "cloud/rules/CloudDeviceRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 480;
// Tells JXCQueryDataByKey to match on the cloud id, so the value passed with it has to be a cloud
// id.
constexpr int kKeyCloudId = 4;
constexpr int kRightDevice = 1;
constexpr int kFailureLevel = 1;
constexpr int kSuccessLevel = 0;
constexpr int kColumnCount = 5;

// Looks the key up in the "QObject" context; Qt returns the key itself when no translation is
// loaded for it.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Fail(const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), text, kFailureLevel, QStringLiteral("#"));
}

JXCServer* Application()
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}
} // namespace

DeviceListModel::DeviceListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    // The numbers are the column indexes that GetColumnData switches on, so a column moved here
    // has to move there too. Column 0 has no text and falls to the default case.
    SetHeaders({{0, QString()},
                {1, Tr("K4735_CloudDevName")},
                {2, Tr("K4736_CloudDevId") + QLatin1Char('/') + Tr("K6274_IPAddress")},
                {3, Tr("K4737_CloudDevStatus")},
                {4, Tr("K0457_AddStatus")}});
}

QVariant DeviceListModel::GetColumnData(IVMSData* record, int column) const
{
    // A record of another type, or a null one, gives an empty cell instead of failing.
    const auto* device = dynamic_cast<const IVMSDataCloudDev*>(record);
    if (!device)
        return QString();
    switch (column) {
    case 1:
        return device->GetName();
    case 2:
        // A device registered by domain is shown by its domain, the others by cloud id, which is
        // why the header names both.
        return device->GetRQDevice() == CloudDeviceRules::kRQByDomain ? device->GetDomain()
                                                                      : device->GetCloudId();
    case 3:
        return device->IsOnline() ? Tr("K0475_Online") : Tr("K0088_Offline");
    case 4: {
        JXCServer* server = m_server ? m_server : Application();
        std::vector<CloudDeviceRules::ClientDevice> clients;
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        // The client is queried anew for each call, so the cell follows devices added or removed
        // since the list was loaded. Without a server the list stays empty and the state is worked
        // out from no client devices.
        if (server)
            JXCQueryDataByKey(server, VMS_OBJ_DEV, list.get(), kKeyCloudId, device->GetCloudId(), 0);
        for (int i = 0; i < list->GetCount(); ++i) {
            if (const auto* client = dynamic_cast<const IVMSDataDEV*>(list->At(i)))
                clients.push_back({client->GetID(), client->GetCloudID(), client->GetCloud(),
                                   client->GetCloudLoginType(), client->GetAddress()});
        }
        // The byte array from toUtf8 lives until the end of this full expression, so the pointer
        // from constData stays valid while Tr uses it. Splitting the expression would need a named
        // QByteArray.
        return Tr(CloudDeviceRules::ListAddedKey(CloudDeviceRules::ListAddedState(clients, m_accountId))
                      .toUtf8()
                      .constData());
    }
    default:
        return QString();
    }
}

CloudDevListWidget::CloudDevListWidget(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::cloudlist>()), m_model(nullptr)
{
    m_ui->setupUi(this);
    m_model = new DeviceListModel(m_ui->tblclouddev);
    m_ui->tblclouddev->setModel(m_model);
    m_ui->tblclouddev->SetCheckable(true);
    m_ui->tblclouddev->SetSortableColumns({0}, kColumnCount, true);
    m_ui->tblclouddev->SetColumnWidth({80, 200, 80, 250, 80});
    m_ui->tblclouddev->SetHeaderChecked(0);
    connect(m_ui->btnrefresh, &QPushButton::clicked, this, &CloudDevListWidget::SigRefresh);
}

// Defined here because the unique_ptr needs the complete Ui::cloudlist to delete it, and the
// header only declares that class.
CloudDevListWidget::~CloudDevListWidget() = default;

void CloudDevListWidget::SetData(IVMSDataCloud* account, IVMSArray* devices)
{
    m_ui->lblusr->setText(account ? account->GetUser() : QStringLiteral("N/A"));
    m_account = RefPtr<IVMSDataCloud>::Share(account);
    if (account)
        m_model->SetAccountId(account->GetID());
    // A null array leaves this list empty, so the label shows 0 and the table loses its former
    // rows. The account id is set before SetupModelData because the added state in column 4
    // depends on it.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    if (devices)
        devices->Get(list.get(), false);
    m_ui->lblcount->setText(QStringLiteral("%1").arg(list->GetCount()));
    m_model->SetupModelData(list.get());
    m_ui->tblclouddev->SetHeaderChecked(0);
    update();
}

// Adds the row records themselves to the given array; with a null array the loop does not run.
void CloudDevListWidget::GetCheckedDevices(IVMSArray* out) const
{
    for (int row = 0; out && row < m_model->GetRowCount(); ++row) {
        if (m_model->IsRowChecked(row))
            out->Add(m_model->GetRowData(row));
    }
}

CloudDevListDlg::CloudDevListDlg(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_widget(new CloudDevListWidget(this)),
      m_server(server)
{
    setObjectName(QStringLiteral("CloudDevListDlg"));
    SetMainWidget(m_widget, true);
    m_widget->SetServer(server);
    SetResizable(true);
    resize(kWidth, kHeight);
    SetDefaultButton(ConfirmCancel);
    SetDeButtonText(ConfirmButton, Tr("K0007_Add"));
    connect(m_widget, &CloudDevListWidget::SigRefresh, this, &CloudDevListDlg::SigRefresh);
}

JXCServer* CloudDevListDlg::Server() const
{
    return m_server ? m_server : Application();
}

void CloudDevListDlg::SetData(IVMSDataCloud* account, IVMSArray* devices)
{
    m_widget->SetData(account, devices);
}

// The base class is called only for result 0, so after a refusal the operator can change the check
// marks and confirm again. Having nothing checked also counts as 0.
void CloudDevListDlg::OnConfirm()
{
    if (!ZODUD::VMSPermWidget::VerifyUserPermission(kRightDevice)) {
        Fail(Tr("K4755_ErrNoPri"));
        return;
    }
    m_result = AddCheckedToClient();
    if (m_result == 0)
        ZODUD::FrameLessDialog::OnConfirm();
}

int CloudDevListDlg::AddCheckedToClient()
{
    IVMSDataCloud* account = m_widget->GetAccount();
    JXCServer* server = Server();
    if (!account || !server)
        return -1;
    RefPtr<IVMSArray> checked(IVMSArray::CreateObject());
    m_widget->GetCheckedDevices(checked.get());
    if (checked->GetCount() == 0)
        return 0;
    // Reads the client's devices at confirm time rather than relying on the state shown in the
    // table, which may be older.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCBatchGetDev(server, list.get());
    std::vector<CloudDeviceRules::ClientDevice> clients;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (const auto* client = dynamic_cast<const IVMSDataDEV*>(list->At(i)))
            clients.push_back({client->GetID(), client->GetCloudID(), client->GetCloud(),
                               client->GetCloudLoginType(), client->GetAddress()});
    }
    std::vector<CloudDeviceRules::CloudDevice> chosen;
    for (int i = 0; i < checked->GetCount(); ++i) {
        if (const auto* device = dynamic_cast<const IVMSDataCloudDev*>(checked->Get(i)))
            chosen.push_back({device->GetCloudId(), device->GetDomain(), device->GetRQDevice()});
    }
    // One duplicate stops the whole add: if one of three checked devices is reported, it is named
    // in a message, nothing is stored and -1 goes back to OnConfirm. Cloud ids come first, so
    // addresses are reported only when no cloud id clashes.
    const CloudDeviceRules::Duplicates duplicates = CloudDeviceRules::FindDuplicates(chosen, clients);
    if (!duplicates.cloudIds.isEmpty()) {
        for (const QString& cloudId : duplicates.cloudIds)
            Fail(Tr("K0110_CloudDup") + QLatin1Char('\n') + cloudId);
        return -1;
    }
    if (!duplicates.addresses.isEmpty()) {
        for (const QString& address : duplicates.addresses)
            Fail(Tr("K6868_IPExist") + QLatin1Char('\n') + address);
        return -1;
    }
    // AddDevice works on a clone, so a refusal here or by JXCUpdateData leaves the account held by
    // the widget as it was.
    RefPtr<IVMSDataCloud> copy(static_cast<IVMSDataCloud*>(account->Clone()));
    const int added = copy->AddDevice(checked.get());
    if (added == IVMSDataCloud::kAddNeedsSync) {
        Fail(Tr("K8714_DeviceExistWaitSync"));
        return -1;
    }
    if (added == IVMSDataCloud::kAddDuplicate) {
        Fail(Tr("K0110_CloudDup"));
        return -1;
    }
    const int result = JXCUpdateData(server, VMS_CAT_CLOUD, copy.get());
    if (result == JXC_ERR_DEV_EXIST)
        Fail(Tr("K0110_CloudDup"));
    else if (result != 0)
        Fail(Tr("K0517_AddFail"));
    else
        ZODUD::NotifierManager::instance().notify(Tr("K4712_Success"), Tr("K4712_Success"), kSuccessLevel,
                                                  QStringLiteral("#"));
    return result;
}
