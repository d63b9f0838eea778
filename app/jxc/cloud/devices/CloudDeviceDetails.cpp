/*
 * Shows the devices of one cloud account in two tables, its own and those shared to it, and
 * carries out the operator's actions on them. SetCloudData splits the devices and fills both
 * models; filters, check marks and row selection then feed Chosen, which decides which buttons are
 * enabled and which rows they act on. Row icons come from GetRowActions and lead back through the
 * two ActionTriggered slots. Removing and auditing go to the cloud through CloudTask, with a
 * second lambda handling the outcome. SigRefresh reports that the list should be loaded again, and
 * new rows arrive through SetCloudData.
 */
#include "cloud/devices/CloudDeviceDetails.h"

#include "ui_CloudDeviceDetails.h"

#include "base/DataServer.h"
#include "base/CloudServers.h"
#include "cloud/CloudTables.h"
#include "cloud/CloudTask.h"
#include "cloud/devices/AddCloudDevice.h"
#include "cloud/devices/CloudDeviceModels.h"
#include "cloud/rules/CloudDeviceRules.h"
#include "cloud/share/DeviceShareDlg.h"
#include "cloud/share/ShareRecordDlg.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSDelegate.h"

#include <QCoreApplication>
#include <QHeaderView>

#include <algorithm>

namespace {
constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr int kCheckColumnWidth = 30;
constexpr int kActionSize = 20;
constexpr int kFailureLevel = 1;
constexpr int kSuccessLevel = 0;
// Tells JXCQueryDataByKey to match on the cloud id; EditCloudDevice uses it to find the client's
// records of one device.
constexpr int kKeyCloudId = 4;
const QString kDrawerIcons = QStringLiteral(":res/default/image/icons/dev/table/");
const QString kEditIcon = QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png");
const QString kShareIcon = QStringLiteral(":res/default/image/cloudaccount/share_n.png");
const QString kDeleteIcon = QStringLiteral(":res/default/image/icons/dev/title/del_normal.png");
const QString kAcceptIcon = QStringLiteral(":res/default/image/cloudaccount/accept_pre.png");
const QString kRejectIcon = QStringLiteral(":res/default/image/cloudaccount/refuse_pre.png");
// The values follow the order in which GetRowActions adds the icons of an own row, so the two have
// to change together.
enum OwnAction : int { kOwnEdit = 0, kOwnShare = 1, kOwnDelete = 2 };
// Values repeat on purpose: a shared row shows either edit and delete or accept and reject, never
// both pairs. Action 0 is edit when the share state is nonzero and accept when it is 0, so the
// state has to be tested before the action.
enum SharedAction : int { kSharedEdit = 0, kSharedDelete = 1, kSharedAccept = 0, kSharedReject = 1 };

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Uses this dialog's own translation context, unlike Tr. A key that exists only under "QObject" is
// not found here, and Qt then returns the key text.
QString TrOwn(const char* key)
{
    return QCoreApplication::translate("CloudDeviceDetails", key);
}

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, QStringLiteral("#"));
}

void Fail(const char* key)
{
    Notify(Tr("K2356_Fail"), Tr(key), kFailureLevel);
}

// Copies the fields the device rules compare out of the client's records, so the rules need no
// record objects. A null server gives an empty vector.
std::vector<CloudDeviceRules::ClientDevice> ClientDevices(JXCServer* server)
{
    std::vector<CloudDeviceRules::ClientDevice> clients;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    if (server)
        JXCBatchGetDev(server, list.get());
    for (int i = 0; i < list->GetCount(); ++i) {
        if (const auto* device = dynamic_cast<const IVMSDataDEV*>(list->At(i)))
            clients.push_back({device->GetID(), device->GetCloudID(), device->GetCloud(),
                               device->GetCloudLoginType(), device->GetAddress()});
    }
    return clients;
}

CloudDeviceRules::CloudDevice RuleDevice(const IVMSDataCloudDev* device)
{
    return {device->GetCloudId(), device->GetDomain(), device->GetRQDevice()};
}
} // namespace

CloudDeviceDetails::CloudDeviceDetails(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::CloudDeviceDetailsClass>())
{
    setObjectName(QStringLiteral("CloudDeviceDetails"));
    Build();
    resize(kWidth, kHeight);
}

CloudDeviceDetails::~CloudDeviceDetails() = default;

// The server goes to both models as well, as they work out their cells on their own. They exist by
// now because the constructor runs Build.
void CloudDeviceDetails::SetServer(JXCServer* server)
{
    m_server = server;
    m_ownModel->SetServer(server);
    m_sharedModel->SetServer(server);
}

JXCServer* CloudDeviceDetails::GetServer() const
{
    return DataServer(m_server);
}

ZODUD::TableView* CloudDeviceDetails::OwnTable() const
{
    return m_ui->cloudDevTableView;
}

ZODUD::TableView* CloudDeviceDetails::SharedTable() const
{
    return m_ui->shareDevTableView;
}

void CloudDeviceDetails::Build()
{
    SetDefaultButton(NoButton);
    auto* form = new QWidget(this);
    m_ui->setupUi(form);
    SetMainWidget(form, true);
    SetTitle(Tr("K8736_DeviceDetail"));
    // The icons are matched by object name, so renaming a button in the .ui form without changing
    // its selector here would lose its icon.
    form->setStyleSheet(QStringLiteral(
        "#addMgrBtn,#addMgrBtn2{qproperty-icon:url(:res/default/image/icons/sys/memu_light.png);}"
        "#addDevBtn{qproperty-icon:url(:res/default/image/icons/dev/title/add_normal.png);}"
        "#delDevBtn,#delDevBtn2{qproperty-icon:url(:res/default/image/icons/dev/title/del_normal.png);}"
        "#refreshBtn,#refreshBtn2{qproperty-icon:url(:res/default/image/icons/dev/title/refresh_normal.png);}"
        "#shareBtn{qproperty-icon:url(:res/default/image/cloudaccount/share_n.png);}"
        "#recordBtn{qproperty-icon:url(:res/default/image/cloudaccount/record_n.png);}"));
    const QList<autoFitPushButton*> buttons = {m_ui->addMgrBtn,  m_ui->addDevBtn,  m_ui->delDevBtn,
                                               m_ui->shareBtn,   m_ui->recordBtn,  m_ui->refreshBtn,
                                               m_ui->addMgrBtn2, m_ui->delDevBtn2, m_ui->refreshBtn2};
    for (autoFitPushButton* button : buttons)
        button->SetFulltextWithIcon(true);
    m_ui->devLbl->setText(Tr("K351_MyCloudDevice"));
    m_ui->shareLbl->setText(Tr("K352_SharedCloudDevice"));
    m_ui->addMgrBtn->setText(Tr("K353_AddManage"));
    m_ui->addDevBtn->setText(Tr("K0007_Add"));
    m_ui->delDevBtn->setText(Tr("K0008_Delete"));
    m_ui->shareBtn->setText(Tr("K361_Share"));
    m_ui->recordBtn->setText(Tr("K362_Sharerecords"));
    m_ui->refreshBtn->setText(Tr("K0414_Refresh"));
    m_ui->addMgrBtn2->setText(Tr("K353_AddManage"));
    m_ui->delDevBtn2->setText(Tr("K363_CancleShare"));
    m_ui->refreshBtn2->setText(Tr("K0414_Refresh"));
    // The position of an item is what the filter slots pass to MatchesStatus: 0 for all, 1 for
    // online, 2 for offline. The items are added before the signals are connected, because the
    // first item moves a combo box from index -1 to 0 and emits currentIndexChanged.
    for (QComboBox* box : {m_ui->statusCbx, m_ui->statusCbx2}) {
        box->addItem(Tr("K6338_ALL"), 0);
        box->addItem(Tr("K0475_Online"), 1);
        box->addItem(Tr("K0429_Offline"), 2);
    }
    m_ui->statusLbl->setText(Tr("K6208_Status"));
    m_ui->statusLbl2->setText(Tr("K6208_Status"));
    m_ui->filterEdt->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    m_ui->filterEdt2->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    m_ui->drawerBtn->setIcon(QIcon(kDrawerIcons + QStringLiteral("search_normal.png")));

    // Both models have to exist before SetupTable, which compares its argument with m_ownModel to
    // choose the slot, and before the connections below, whose slots use them.
    m_ownModel = new CloudDeviceListModel(this);
    m_sharedModel = new CloudDeviceShareListModel(this);
    SetupTable(m_ui->cloudDevTableView, m_ownModel);
    SetupTable(m_ui->shareDevTableView, m_sharedModel);

    connect(m_ui->addMgrBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnAddManager);
    connect(m_ui->addDevBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnAddDevice);
    connect(m_ui->delDevBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnDelDevice);
    connect(m_ui->shareBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnShareTo);
    connect(m_ui->recordBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnShareRecord);
    connect(m_ui->refreshBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnRefresh);
    connect(m_ui->refreshBtn2, &QPushButton::clicked, this, &CloudDeviceDetails::OnRefresh);
    connect(m_ui->addMgrBtn2, &QPushButton::clicked, this, &CloudDeviceDetails::OnAddManager2);
    connect(m_ui->delDevBtn2, &QPushButton::clicked, this, &CloudDeviceDetails::OnCancelShare);
    connect(m_ui->drawerBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnDrawer);
    connect(m_ui->statusCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CloudDeviceDetails::OnDeviceStatusIndexChanged);
    connect(m_ui->filterEdt, &QLineEdit::textChanged, this, &CloudDeviceDetails::OnDeviceFilter);
    connect(m_ui->statusCbx2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CloudDeviceDetails::OnSharedStatusIndexChanged);
    connect(m_ui->filterEdt2, &QLineEdit::textChanged, this, &CloudDeviceDetails::OnSharedFilter);
    connect(m_ownModel, &VMSDataModel::SignalItemCheckStateChange, this,
            &CloudDeviceDetails::OnCloudDevItemCheckStateChange);
    connect(m_sharedModel, &VMSDataModel::SignalItemCheckStateChange, this,
            &CloudDeviceDetails::OnShareDevItemCheckStateChange);
    // A selection chooses rows as the check boxes do.
    connect(m_ui->cloudDevTableView, &ZODUD::TableView::SignalRowSelectionChanged, this,
            [this] { UpdateButtons(); });
    connect(m_ui->shareDevTableView, &ZODUD::TableView::SignalRowSelectionChanged, this,
            [this] { UpdateButtons(); });
}

void CloudDeviceDetails::SetupTable(ZODUD::TableView* table, CloudDeviceModelBase* model)
{
    table->setModel(model);
    table->SetCheckable(true);
    // Set after setModel, as the columns come from the model.
    table->setColumnWidth(0, kCheckColumnWidth);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    // The delegate asks for a row's icons through this callback, so they are chosen from the
    // device's present state rather than fixed when the table is set up.
    VMSDelegate* delegate =
        CloudRowDelegate(table, this,
                         [this](QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) { return GetRowActions(view, option, index); });
    // Each table gets its own slot, because the same action number means different things in the
    // two tables.
    if (model == m_ownModel)
        connect(delegate, &VMSDelegate::SignalActionTriggered, this,
                &CloudDeviceDetails::OnCloudDevActionTriggered);
    else
        connect(delegate, &VMSDelegate::SignalActionTriggered, this,
                &CloudDeviceDetails::OnShareDevActionTriggered);
}

// ---- Showing ---------------------------------------------------------------------------------------------

void CloudDeviceDetails::SetCloudData(IVMSData* account, IVMSArray* devices)
{
    // Anything but a cloud account leaves the present account, rows and labels untouched.
    auto* cloud = dynamic_cast<IVMSDataCloud*>(account);
    if (!cloud)
        return;
    m_account = RefPtr<IVMSDataCloud>::Share(cloud);
    RefPtr<IVMSList> own(IVMSList::CreateObject());
    RefPtr<IVMSList> shared(IVMSList::CreateObject());
    // Entries that are not cloud devices are dropped and do not count in the labels. Of six
    // entries with one of another type and two from a share, the labels show (3) and (2). A null
    // array empties both tables.
    for (int i = 0; devices && i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataCloudDev*>(devices->Get(i));
        if (!device)
            continue;
        (device->IsFromShare() ? shared : own)->Add(device);
    }
    m_ui->cloudDevTableView->SetHeaderChecked(0);
    m_ui->devLbl->setText(Tr("K351_MyCloudDevice") + QStringLiteral("(%1)").arg(own->GetCount()));
    // The account id goes in before the rows, so that cells worked out while the model is being
    // filled already refer to the new account.
    m_ownModel->SetAccountId(cloud->GetID());
    m_ownModel->SetupModelData(own.get());
    m_ui->shareDevTableView->SetHeaderChecked(0);
    m_ui->shareLbl->setText(Tr("K352_SharedCloudDevice") + QStringLiteral("(%1)").arg(shared->GetCount()));
    m_sharedModel->SetAccountId(cloud->GetID());
    m_sharedModel->SetupModelData(shared.get());
    for (QPushButton* button : {m_ui->addMgrBtn, m_ui->delDevBtn, m_ui->shareBtn})
        button->setEnabled(false);
    m_ui->addMgrBtn2->setEnabled(false);
    m_ui->delDevBtn2->setEnabled(false);
    // Row hiding belongs to the view and not to the devices, so the filters still shown in the
    // form are applied again to the new rows. Each call ends in UpdateButtons, which sets the
    // buttons from the rows that are left.
    OnDeviceFilter(m_ui->filterEdt->text());
    OnSharedFilter(m_ui->filterEdt2->text());
}

// Searches the rows of both models, own devices first, and includes rows hidden by a filter. An
// unknown cloud id gives false, the same answer as for an offline device.
bool CloudDeviceDetails::IsDeviceOnline(const QString& cloudId) const
{
    for (const CloudDeviceModelBase* model : {static_cast<CloudDeviceModelBase*>(m_ownModel),
                                              static_cast<CloudDeviceModelBase*>(m_sharedModel)}) {
        for (int row = 0; row < model->GetRowCount(); ++row) {
            const IVMSDataCloudDev* device = model->Device(row);
            if (device && device->GetCloudId() == cloudId)
                return device->IsOnline();
        }
    }
    return false;
}

// ---- Filters ---------------------------------------------------------------------------------------------

void CloudDeviceDetails::ApplyStatusFilter(ZODUD::TableView* table, CloudDeviceModelBase* model, int index,
                                           const QString& text, bool shared)
{
    for (int row = 0; row < model->GetRowCount(); ++row) {
        const IVMSDataCloudDev* device = model->Device(row);
        if (!device)
            continue;
        // A row has to pass both the status and the text test. With index 1 and a text typed in,
        // an offline device stays hidden even if its name matches. A row without a device is
        // skipped and keeps its present visibility.
        const bool shown = CloudDeviceRules::MatchesStatus(index, device->IsOnline()) &&
                           (shared ? MatchSharedDevice(device, text) : MatchCloudDevice(device, text));
        table->setRowHidden(row, !shown);
    }
    // Hidden rows do not count as chosen, so a filter that hides the last checked row also has to
    // disable the buttons.
    UpdateButtons();
}

// Shows the rows again before filtering, which matters for rows without a device:
// ApplyStatusFilter passes over them, and they would otherwise stay hidden from an earlier filter.
void CloudDeviceDetails::ApplyTextFilter(ZODUD::TableView* table, CloudDeviceModelBase* model, int index,
                                         const QString& text, bool shared)
{
    for (int row = 0; row < model->GetRowCount(); ++row)
        table->setRowHidden(row, false);
    ApplyStatusFilter(table, model, index, text, shared);
}

void CloudDeviceDetails::OnDeviceStatusIndexChanged(int index)
{
    ApplyStatusFilter(m_ui->cloudDevTableView, m_ownModel, index, m_ui->filterEdt->text(), false);
}

void CloudDeviceDetails::OnDeviceFilter(const QString& text)
{
    ApplyTextFilter(m_ui->cloudDevTableView, m_ownModel, m_ui->statusCbx->currentIndex(), text, false);
}

void CloudDeviceDetails::OnSharedStatusIndexChanged(int index)
{
    ApplyStatusFilter(m_ui->shareDevTableView, m_sharedModel, index, m_ui->filterEdt2->text(), true);
}

void CloudDeviceDetails::OnSharedFilter(const QString& text)
{
    ApplyTextFilter(m_ui->shareDevTableView, m_sharedModel, m_ui->statusCbx2->currentIndex(), text, true);
}

void CloudDeviceDetails::OnDrawer(bool checked)
{
    m_ui->shareDevTableView->setVisible(checked);
    m_ui->drawerBtn->setIcon(QIcon(kDrawerIcons + (checked ? QStringLiteral("search_normal.png")
                                                           : QStringLiteral("search_collapse.png"))));
}

// ---- Choosing --------------------------------------------------------------------------------------------

bool CloudDeviceDetails::IsChosen(ZODUD::TableView* table, CloudDeviceModelBase* model, int row) const
{
    // A row counts when it is selected or checked, but not while it is hidden, so no button acts
    // on a device the operator can't see. Its check mark stays, and the row counts again once the
    // filter shows it.
    return !table->isRowHidden(row) && (table->IsRowSelected(row) || model->IsRowChecked(row));
}

// Returns the devices in table order, each with a reference of its own. The vector therefore stays
// usable while a dialog or a cloud call runs and a reload replaces the rows.
std::vector<RefPtr<IVMSDataCloudDev>> CloudDeviceDetails::Chosen(ZODUD::TableView* table,
                                                                 CloudDeviceModelBase* model) const
{
    std::vector<RefPtr<IVMSDataCloudDev>> chosen;
    for (int row = 0; row < table->RowCount(); ++row) {
        IVMSDataCloudDev* device = model->Device(row);
        if (device && IsChosen(table, model, row))
            chosen.push_back(RefPtr<IVMSDataCloudDev>::Share(device));
    }
    return chosen;
}

// Runs after each change of check marks, selection or filter and derives the buttons from Chosen,
// the same function the button slots use, so a button's state and what it acts on agree.
void CloudDeviceDetails::UpdateButtons()
{
    const std::vector<RefPtr<IVMSDataCloudDev>> own = Chosen(m_ui->cloudDevTableView, m_ownModel);
    m_ui->addMgrBtn->setEnabled(!own.empty());
    m_ui->delDevBtn->setEnabled(!own.empty());
    // One shareable device among the chosen is enough, since OnShareTo leaves out the others.
    const bool shareable = std::any_of(own.begin(), own.end(), [](const RefPtr<IVMSDataCloudDev>& device) {
        return device->GetRQDevice() != CloudDeviceRules::kRQNoEditNoShare;
    });
    m_ui->shareBtn->setEnabled(shareable);
    const bool shared = !Chosen(m_ui->shareDevTableView, m_sharedModel).empty();
    m_ui->addMgrBtn2->setEnabled(shared);
    m_ui->delDevBtn2->setEnabled(shared);
}

void CloudDeviceDetails::OnCloudDevItemCheckStateChange(const QModelIndex&)
{
    UpdateButtons();
}

void CloudDeviceDetails::OnShareDevItemCheckStateChange(const QModelIndex&)
{
    UpdateButtons();
}

// ---- Into the client -------------------------------------------------------------------------------------

void CloudDeviceDetails::OnAddManager()
{
    AddSelectedToClient(m_ui->cloudDevTableView, m_ownModel);
}

void CloudDeviceDetails::OnAddManager2()
{
    AddSelectedToClient(m_ui->shareDevTableView, m_sharedModel);
}

// Serves both tables. The chosen devices are tested against the client's present devices, added to
// the stored account object and written back with one update, so either the whole choice is stored
// or none of it.
void CloudDeviceDetails::AddSelectedToClient(ZODUD::TableView* table, CloudDeviceModelBase* model)
{
    JXCServer* server = GetServer();
    if (!server || !m_account)
        return;
    const std::vector<CloudDeviceRules::ClientDevice> clients = ClientDevices(server);
    RefPtr<IVMSArray> adding(IVMSArray::CreateObject());
    std::vector<CloudDeviceRules::CloudDevice> chosen;
    for (const RefPtr<IVMSDataCloudDev>& device : Chosen(table, model)) {
        // Share state 0 is the one for which the row offers accept and reject; such a device is
        // left out without a message. Both lists skip it, so the duplicate test covers exactly the
        // devices to be added.
        if (device->GetShareState() == 0)
            continue;
        adding->Add(device.get());
        chosen.push_back(RuleDevice(device.get()));
    }
    const CloudDeviceRules::Duplicates duplicates = CloudDeviceRules::FindDuplicates(chosen, clients);
    // The message appears once for each duplicate, and a single duplicate stops the add for the
    // others too. Addresses are looked at only when no cloud id clashes.
    if (!duplicates.cloudIds.isEmpty()) {
        for (int i = 0; i < duplicates.cloudIds.size(); ++i)
            Fail("K0110_CloudDup");
        return;
    }
    if (!duplicates.addresses.isEmpty()) {
        for (int i = 0; i < duplicates.addresses.size(); ++i)
            Fail("K6868_IPExist");
        return;
    }
    if (adding->GetCount() == 0)
        return;
    // Takes the account from the server by id instead of using m_account, so the devices are added
    // to the account as it is stored now. A null result means it is no longer there, and nothing
    // is done.
    RefPtr<IVMSDataCloud> stored(
        static_cast<IVMSDataCloud*>(JXCGetVMSObject(server, VMS_OBJ_CLOUD, m_account->GetID())));
    if (!stored)
        return;
    // Changes only the object in memory; the client's list changes with JXCUpdateData below. Both
    // refusals return before that call.
    const int added = stored->AddDevice(adding.get());
    if (added == IVMSDataCloud::kAddNeedsSync) {
        Fail("K8714_DeviceExistWaitSync");
        return;
    }
    if (added == IVMSDataCloud::kAddDuplicate) {
        Fail("K0110_CloudDup");
        return;
    }
    const int result = JXCUpdateData(server, VMS_CAT_CLOUD, stored.get());
    if (result == JXC_ERR_DEV_EXIST)
        Fail("K0110_CloudDup");
    else if (result != 0)
        Fail("K0517_AddFail");
    else
        Notify(Tr("K4712_Success"), Tr("K4712_Success"), kSuccessLevel);
    // Redraws column 1 whether the update worked or failed; the refusals above return earlier
    // because they have changed nothing.
    model->RefreshColume(1);
}

// ---- Out of the account ----------------------------------------------------------------------------------

bool CloudDeviceDetails::Confirm(const char* textKey, const QString& argument)
{
    QString text = TrOwn(textKey);
    // A null string means the text has no placeholder to fill. An empty string is not null in Qt
    // and would still replace %1.
    if (!argument.isNull())
        text = text.arg(argument);
    // Anything but Yes counts as a refusal, including closing the box.
    return ZODUD::MessageBox::Warning(this, TrOwn("K0008_Delete"), text,
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Builds the record that the cloud calls take: the device's cloud id and login type with the
// session's user name and password. Without a session both are empty strings, and the request is
// still built.
RefPtr<IVMSDataDEV> CloudDeviceDetails::RequestRecord(const IVMSDataCloudDev* device) const
{
    RefPtr<IVMSDataDEV> request(IVMSDataDEV::CreateObject());
    request->SetCloudID(device->GetCloudId());
    // The account's logged-in session names the account (its user name and password).
    VMSCloudAccount* connection = m_account ? m_account->GetAccount() : nullptr;
    request->SetAccount(connection ? connection->GetUser() : QString());
    request->SetAccountPwd(connection ? connection->GetPwd() : QString());
    request->SetCloudLoginType(device->GetRQDevice());
    return request;
}

// The rows are read after the operator says Yes, so the choice is the one that stands at that
// moment. An empty choice ends at once in RemoveFromAccount.
void CloudDeviceDetails::OnDelDevice()
{
    if (!Confirm("K10089_DeleteDevice"))
        return;
    RemoveFromAccount(Chosen(m_ui->cloudDevTableView, m_ownModel), false);
}

// Passes true so that the account leaves the share; the device stays bound to its owner's account.
void CloudDeviceDetails::OnCancelShare()
{
    if (!Confirm("K10088_StopSharingDevice"))
        return;
    RemoveFromAccount(Chosen(m_ui->shareDevTableView, m_sharedModel), true);
}

// Prepares one request for each device, runs them one after another in a task, then removes from
// the client the devices the cloud let go. The client's list is changed last, so a device the
// cloud refused to remove stays in it.
void CloudDeviceDetails::RemoveFromAccount(const std::vector<RefPtr<IVMSDataCloudDev>>& devices, bool leave)
{
    if (devices.empty() || !m_account)
        return;
    struct Call
    {
        RefPtr<IVMSDataCloudDev> device;
        RefPtr<IVMSDataDEV> request;
        RefPtr<VMSCloudConfig> config;
        bool leave = false;
        bool done = false;
    };
    // Shared by both lambdas: the first writes the done flags, the second reads them after the
    // work has ended. The shared_ptr keeps the requests and configurations alive after this
    // function has returned.
    auto calls = std::make_shared<std::vector<Call>>();
    for (const RefPtr<IVMSDataCloudDev>& device : devices) {
        // A device from a share is left even if the caller passed false, because unbinding is
        // meant for the account's own devices.
        const bool byLeave = leave || device->IsFromShare();
        // The configuration depends on the platform derived from the cloud id, so devices of one
        // choice can go to different platforms. It is fetched here, before the task starts, and
        // the work lambda needs neither the dialog nor its server.
        calls->push_back(
            {device, RequestRecord(device.get()),
             RefPtr<VMSCloudConfig>(GetCloudConfigByType(CloudPlatformOf(device->GetCloudId()), GetServer())),
             byLeave, false});
    }
    CloudTask::Run(
        this,
        [calls]() {
            // A failed call does not stop the ones after it. With results 0, 5 and 0 the first and
            // third devices are marked done and the second is left alone.
            for (Call& call : *calls) {
                const int result =
                    call.leave ? VMSCloudAccountWMK::ExitDeviceShare(call.request.get(), call.config.get())
                               : VMSCloudAccountWMK::UnBindDevice2(call.request.get(), call.config.get());
                call.done = result == 0;
            }
            // The return value carries no outcome; the done flags hold one for each device, which
            // is why the second lambda ignores its argument.
            return 0;
        },
        [this, calls](int) {
            std::vector<RefPtr<IVMSDataCloudDev>> done;
            for (const Call& call : *calls) {
                if (call.done)
                    done.push_back(call.device);
            }
            // If the cloud removed nothing, the client's devices and the tables are still right,
            // so neither is touched.
            if (done.empty())
                return;
            RemoveClientDevices(done);
            emit SigRefresh();
        });
}

// Finds the client records that belong to the removed cloud devices and deletes them in one batch.
// The account id goes into the search because the client can hold the same cloud id from another
// account. The client's devices are read now, after the cloud calls, not when the operator asked.
void CloudDeviceDetails::RemoveClientDevices(const std::vector<RefPtr<IVMSDataCloudDev>>& devices)
{
    JXCServer* server = GetServer();
    if (!server || !m_account)
        return;
    std::vector<CloudDeviceRules::CloudDevice> removed;
    for (const RefPtr<IVMSDataCloudDev>& device : devices)
        removed.push_back(RuleDevice(device.get()));
    const std::vector<uint32_t> ids =
        CloudDeviceRules::ClientDevicesOf(m_account->GetID(), removed, ClientDevices(server));
    if (!ids.empty())
        JXCBatchDeleteDev(server, ids);
}

void CloudDeviceDetails::DeleteCloudDevice(CloudDeviceModelBase* model, int row)
{
    // Held over the question's loop, in which a reload may replace the rows.
    const RefPtr<IVMSDataCloudDev> device = RefPtr<IVMSDataCloudDev>::Share(model->Device(row));
    // The null test comes first because the question's text needs the cloud id. A row without a
    // device gives a null pointer here.
    if (!device || !Confirm("K358_deletenote", device->GetCloudId()))
        return;
    RemoveFromAccount({device}, device->IsFromShare());
}

// ---- Share, edit, audit
// ------------------------------------------------------------------------------------

void CloudDeviceDetails::OnShareTo()
{
    // Collects the chosen devices that can be shared and drops the others without a message. If
    // one of three chosen devices has kRQNoEditNoShare, the dialog gets the other two; the message
    // appears only if none is left.
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (const RefPtr<IVMSDataCloudDev>& device : Chosen(m_ui->cloudDevTableView, m_ownModel)) {
        if (device->GetRQDevice() != CloudDeviceRules::kRQNoEditNoShare)
            devices->Add(device.get());
    }
    if (devices->GetCount() == 0) {
        Fail("K1006_OprNotSupport");
        return;
    }
    DeviceShareDlg dialog(this, GetServer());
    dialog.SetDevices(m_account.get(), devices.get());
    dialog.exec(ZODUD::ShowModalWindow);
}

// The share icon is offered on every own row that has a device, whatever its type, so the type has
// to be tested here.
void CloudDeviceDetails::ShareCloudDevice(IVMSDataCloudDev* device)
{
    if (device->GetRQDevice() == CloudDeviceRules::kRQNoEditNoShare) {
        Fail("K1006_OprNotSupport");
        return;
    }
    DeviceShareDlg dialog(this, GetServer());
    dialog.SetDevice(m_account.get(), device);
    dialog.exec(ZODUD::ShowModalWindow);
}

void CloudDeviceDetails::OnShareRecord()
{
    ShareRecordDlg dialog(this, GetServer());
    dialog.SetAccount(m_account.get(), this);
    dialog.exec(ZODUD::ShowModalWindow);
}

void CloudDeviceDetails::OnRefresh()
{
    emit SigRefresh();
}

// The null device makes the dialog add instead of edit. Its result starts at -1, so closing it
// without adding anything causes no reload.
void CloudDeviceDetails::OnAddDevice()
{
    AddCloudDevice dialog(this, GetServer());
    dialog.SetData(m_account.get(), nullptr);
    dialog.exec(ZODUD::ShowModalWindow);
    if (dialog.GetResult() == 0)
        emit SigRefresh();
}

// Edits the name in the cloud first and then copies it to the client's records of this device. The
// reference taken here is needed to the end: SigRefresh below may replace the rows, and the
// device's id and name are read after it.
void CloudDeviceDetails::EditCloudDevice(CloudDeviceModelBase* model, int row)
{
    RefPtr<IVMSDataCloudDev> device = RefPtr<IVMSDataCloudDev>::Share(model->Device(row));
    if (!device)
        return;
    if (device->GetRQDevice() == CloudDeviceRules::kRQNoEditNoShare) {
        Fail("K1006_OprNotSupport");
        return;
    }
    AddCloudDevice dialog(this, GetServer());
    dialog.SetData(m_account.get(), device.get());
    dialog.exec(ZODUD::ShowModalWindow);
    // Only a name the cloud took goes to the client devices: a cancelled or refused edit leaves the
    // names the operator gave them in the client.
    if (dialog.GetResult() != 0)
        return;
    emit SigRefresh();
    JXCServer* server = GetServer();
    if (!server || !m_account)
        return;
    RefPtr<IVMSList> clients(IVMSList::CreateObject());
    JXCQueryDataByKey(server, VMS_OBJ_DEV, clients.get(), kKeyCloudId, device->GetCloudId(), 0);
    for (int i = 0; i < clients->GetCount(); ++i) {
        // The query matches on the cloud id alone, so it can also return records that came from
        // elsewhere. With account 7 open, a record whose cloud is 7 is renamed, and one with the
        // same cloud id but cloud 9 keeps its name.
        auto* client = dynamic_cast<IVMSDataDEV*>(clients->At(i));
        if (!client || client->GetCloud() != m_account->GetID())
            continue;
        client->SetName(device->GetName());
        JXCUpdateData(server, VMS_CAT_DEVICE, client);
    }
}

// Answers a share offer: accept is 1 to take the device and 0 to refuse it.
void CloudDeviceDetails::AuditShare(IVMSDataCloudDev* device, int accept)
{
    if (!m_account)
        return;
    // Copied before the task starts, so the work lambda holds its own values and does not depend
    // on m_account, which SetCloudData may replace meanwhile.
    const QString user = m_account->GetUser();
    const QString password = m_account->GetPwd();
    const QString cloudId = device->GetCloudId();
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(CloudPlatformOf(cloudId), GetServer()));
    // SigRefresh follows whatever the cloud answered, since the offer's state is to be read again
    // in either case.
    CloudTask::Run(
        this,
        [user, password, cloudId, config, accept]() {
            return VMSCloudAccountWMK::ShareDeviceAudit(user, password, config.get(), cloudId, accept);
        },
        [this](int) { emit SigRefresh(); });
}

// ---- Row actions -----------------------------------------------------------------------------------------

const QList<ActionInfo>* CloudDeviceDetails::GetRowActions(QAbstractItemView* view,
                                                           const QStyleOptionViewItem&,
                                                           const QModelIndex& index) const
{
    // One list serves all calls and is emptied at the start of each, so a returned pointer holds
    // the right icons only until the next call. The caller has to use it up before asking for
    // another row.
    static QList<ActionInfo> actions;
    actions.clear();
    if (!view || !index.isValid())
        return nullptr;
    auto add = [](const QString& icon, const char* tip) {
        actions.append(ActionInfo(kActionSize, icon, Tr(tip), -1, QString(), QString()));
    };
    if (view->model() == m_ownModel) {
        // Icons belong to the actions column alone; the null pointer tells the delegate that other
        // cells and rows without a device have none.
        if (index.column() != CloudDeviceListModel::kColumnActions || !m_ownModel->Device(index.row()))
            return nullptr;
        add(kEditIcon, "K4528_BtnEditPort");
        add(kShareIcon, "K361_Share");
        add(kDeleteIcon, "K0008_Delete");
        return &actions;
    }
    if (view->model() == m_sharedModel) {
        const IVMSDataCloudDev* device = m_sharedModel->Device(index.row());
        if (index.column() != CloudDeviceShareListModel::kColumnActions || !device)
            return nullptr;
        // This is the same test that OnShareDevActionTriggered makes. The two have to agree, or a
        // click on accept would be taken for edit.
        if (device->GetShareState() != 0) {
            add(kEditIcon, "K4528_BtnEditPort");
            add(kDeleteIcon, "K0008_Delete");
        } else {
            add(kAcceptIcon, "K277_accept");
            add(kRejectIcon, "K278_rejection");
        }
        return &actions;
    }
    return nullptr;
}

void CloudDeviceDetails::OnCloudDevActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    const int row = index.row();
    // The reference outlives the dialogs opened below; they run an event loop in which a reload
    // may replace the row.
    const RefPtr<IVMSDataCloudDev> device = RefPtr<IVMSDataCloudDev>::Share(m_ownModel->Device(row));
    if (!device)
        return;
    if (action == kOwnEdit)
        EditCloudDevice(m_ownModel, row);
    else if (action == kOwnShare)
        ShareCloudDevice(device.get());
    else if (action == kOwnDelete)
        DeleteCloudDevice(m_ownModel, row);
    // Repaints the table once the action has ended, so that no icon keeps the look it had when it
    // was clicked.
    m_ui->cloudDevTableView->viewport()->update();
}

void CloudDeviceDetails::OnShareDevActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    const int row = index.row();
    const RefPtr<IVMSDataCloudDev> device = RefPtr<IVMSDataCloudDev>::Share(m_sharedModel->Device(row));
    if (!device)
        return;
    // The state is read at the time of the click and decides which pair of actions the number
    // belongs to, as 0 and 1 occur in both pairs.
    if (device->GetShareState() != 0) {
        if (action == kSharedEdit)
            EditCloudDevice(m_sharedModel, row);
        else if (action == kSharedDelete)
            DeleteCloudDevice(m_sharedModel, row);
    } else if (action == kSharedAccept) {
        // Both answers need a Yes before anything goes to the cloud; AuditShare then gets 1 here
        // and 0 for a rejection.
        if (Confirm("K190_Remind"))
            AuditShare(device.get(), 1);
    } else if (action == kSharedReject) {
        if (Confirm("K286_Rejection"))
            AuditShare(device.get(), 0);
    }
    m_ui->shareDevTableView->viewport()->update();
}
