/*
 * Keeps the table of cloud accounts and runs the work behind it: adding, logging in, verifying,
 * deleting and listing devices. Additions and deletions are sent to the data server and reach the
 * table through the data events that come back. Slow cloud calls run on workers with a copy of the
 * account, and slots on the GUI thread write their results into the row. m_current is the account
 * being worked on and m_pending the change that belongs to it; verification clones the first and
 * its answer sends the second, so both are set before it starts.
 */
#include "cloud/account/CloudAccountManager.h"

#include "ui_CloudAccountManager.h"

#include "base/DataServer.h"
#include "base/CloudServers.h"
#include "cloud/CloudTables.h"
#include "cloud/account/AddCloudDlg.h"
#include "cloud/account/CloudAccoundModel.h"
#include "cloud/account/CloudLogin.h"
#include "cloud/account/LoginThread.h"
#include "cloud/devices/CloudDeviceDetails.h"
#include "cloud/rules/CloudAccountRules.h"

#include "base/FixedColumns.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCCloudApi.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QUrl>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;
constexpr int kActionSize = 20;
constexpr int kUserColumnWidth = 300;
constexpr int kFailureLevel = 1;
constexpr int kVerifyNoticeExtra = 160;
constexpr uint32_t kChangeAllFlags = 0xFFFFFFFFU;
constexpr uint32_t kChangeFlags = 1;
constexpr int kNoticeNumberBase = 10;
// OnActionTriggered compares the action number with these values. They follow the order in which
// GetAccountActions appends its entries, devices before delete, so the two have to be changed
// together.
enum RowAction : int { kActionDevices = 0, kActionDelete = 1, kActionPassword = 2 };

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Fail(const QString& text, const QVariant& extra = QStringLiteral("#"))
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), text, kFailureLevel, extra);
}

// The customisation is read once, when the manager is built; the rest of the class works with the
// copy in m_switches.
CloudAccountManager::Switches SwitchesOfCustomization()
{
    const ZODUD::Customization custom;
    CloudAccountManager::Switches switches;
    switches.autoLogin = custom.GetCloudAutoLogin();
    switches.savePassword = custom.GerSavePassword();
    switches.aws = custom.GetAwsEnable();
    switches.webAddress = custom.GetCloudWebAddr();
    return switches;
}

// The user id for a change record: the current user's while the account is enabled, and 0 when it
// is disabled or when there is no application or no user.
uint32_t ClientUserId(bool enabled)
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    return user && enabled ? user->GetID() : 0;
}
} // namespace

CloudAccountManager::CloudAccountManager(QWidget* parent)
    : CloudAccountManager(SwitchesOfCustomization(), parent)
{
}

CloudAccountManager::CloudAccountManager(const Switches& switches, QWidget* parent)
    : QWidget(parent), JXCDispatcher(QStringLiteral("CloudAccountManager"), {int(VMS_CAT_CLOUD)}, Main),
      m_ui(std::make_unique<Ui::cldaccount>()), m_devices(IVMSArray::CreateObject()),
      m_pending(IVMSCloudChange::CreateObject()), m_switches(switches)
{
    Build();
    VMSCloudAccountWMK::SetAwsEnable(m_switches.aws);
}

CloudAccountManager::~CloudAccountManager()
{
    // A log-in still waiting for the cloud ends within its time-out; its answer has nobody to go to.
    for (LoginThread* thread : m_threads) {
        // Disconnected first so that no further answer is sent to a manager being destroyed. The
        // wait is needed because a QThread must not be destroyed while it still runs.
        thread->disconnect(this);
        thread->wait();
    }
    // Comes after the waits, so no log-in thread is still inside the cloud service when it is
    // taken down.
    VMSCloudAccount::UninServer();
}

void CloudAccountManager::Build()
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CloudAccountManager"));
    for (QPushButton* button : {m_ui->btndelete, m_ui->btnadd, m_ui->btnregister})
        button->setProperty("uitype", QStringLiteral("LiteButton"));
    m_ui->btndelete->setText(Tr("K0008_Delete"));
    m_ui->btnadd->setText(Tr("K0007_Add"));
    m_ui->btnregister->setText(Tr("K009_Register"));
    // Nothing is selected yet; OnSelectAccount enables the button once a row is.
    m_ui->btndelete->setEnabled(false);

    connect(m_ui->btnadd, &QPushButton::clicked, this, &CloudAccountManager::OnAddAccount);
    connect(m_ui->btndelete, &QPushButton::clicked, this, &CloudAccountManager::OnDeleteAccount);
    connect(m_ui->btnregister, &QPushButton::clicked, this, &CloudAccountManager::OnRegister);
    connect(this, &CloudAccountManager::SignalBizWorking, this, &CloudAccountManager::OnCloudManagerBusy);
    connect(this, &CloudAccountManager::SignalEnable, this, &CloudAccountManager::OnSlotEnable);
    // the library's table tells its selection with its base type; the table is this manager's own
    connect(m_ui->tblcloud, &ZODUD::TableView::SignalRowSelectionChanged, this,
            [this](QAbstractItemView*, int rowcount) { OnSelectAccount(m_ui->tblcloud, rowcount); });

    // owned by the manager, not by a parent: the table lets go of it when it goes
    m_model = std::make_unique<CloudAccoundModel>();
    m_ui->tblcloud->setModel(m_model.get());
    m_ui->tblcloud->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // One width for each of the six columns; the user column's 100 is replaced by 300 on the next
    // line.
    m_ui->tblcloud->SetColumnWidth({80, 100, 100, 120, 120, 120});
    m_ui->tblcloud->setColumnWidth(CloudAccoundModel::kColumnUser, kUserColumnWidth);
    m_ui->tblcloud->show();
    // The device count stays in the model and is only hidden. This has to follow setModel, since
    // the header has no sections to hide before that.
    m_ui->tblcloud->hideColumn(CloudAccoundModel::kColumnDevices);
    m_ui->tblcloud->SetSortableColumns({CloudAccoundModel::kColumnUser}, 5, false);
    // Gives the model an empty list to work with until the first data event brings the accounts.
    RefPtr<IVMSList> empty(IVMSList::CreateObject());
    m_model->SetupModelData(empty.get());

    VMSDelegate* delegate =
        CloudRowDelegate(m_ui->tblcloud, this,
                         [this](QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) { return GetAccountActions(view, option, index); });
    FixedColumns::Apply(m_ui->tblcloud, FixedColumns::Table::CloudAccounts);
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &CloudAccountManager::OnActionTriggered);
    connect(delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &CloudAccountManager::OnItemCheckStateChange);

    m_details = new CloudDeviceDetails(this);
    // The cast picks the overload without arguments, which reloads m_current; the other one takes
    // a row of the table.
    connect(m_details, &CloudDeviceDetails::SigRefresh, this,
            static_cast<void (CloudAccountManager::*)()>(&CloudAccountManager::OnShowCloudDevice));
}

JXCServer* CloudAccountManager::GetServer() const
{
    return DataServer(m_server);
}

QTableView* CloudAccountManager::GetTable() const
{
    return m_ui->tblcloud;
}

// The number of log-ins that were started and whose answer OnLoginRet has not yet handled.
int CloudAccountManager::RunningLogins() const
{
    CJXGuard lock(m_runningMutex);
    return m_running;
}

// Status and enable flag are often written straight into a row's record, which tells the view
// nothing, so it has to be asked to redraw.
void CloudAccountManager::Repaint()
{
    m_ui->tblcloud->viewport()->update();
}

// Null when the row holds no cloud account, so the result has to be tested before use.
IVMSDataCloud* CloudAccountManager::RowAccount(int row) const
{
    return dynamic_cast<IVMSDataCloud*>(m_model->GetRowData(row));
}

// ---- Data events --------------------------------------------------------------------------------------

int CloudAccountManager::OnAppEvent(VMSAppEvent*)
{
    return 0;
}

// Rebuilds the table from the store and then starts the automatic log-ins. The rows have to be in
// the model first, because StartAutoLogin and OnLoginRet look them up by id. For another category,
// or without a server, the list stays empty and no log-in starts.
int CloudAccountManager::OnDataInitEvent(VMSAppEvent* event)
{
    m_model->Clear(true);
    RefPtr<IVMSList> accounts(IVMSList::CreateObject());
    JXCServer* server = GetServer();
    if (event && event->GetCategory() == VMS_CAT_CLOUD && server) {
        // The platform records are the store's copy of "config.ini": the suite's VMS server kept them, but
        // the store here is the client's own and nothing else writes them. Without them no account could log
        // in (no platform configuration), so they are written before anything is read or logs in.
        SyncCloudPlatforms(server);
        RefPtr<IVMSList> all(IVMSList::CreateObject());
        JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD, all.get());
        // Both arrays get one entry per stored object, even for one that is no cloud account,
        // because the indexes that come back are used on the full list. Leaving an entry out would
        // shift all later ones.
        QStringList users;
        std::vector<bool> present;
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* account = dynamic_cast<IVMSDataCloud*>(all->At(i));
            users.append(account ? account->GetUser() : QString());
            present.push_back(account != nullptr);
        }
        for (const int index : CloudAccountRules::FirstOfEachUser(users, present))
            accounts->Add(all->At(index));
        m_model->SetupModelData(accounts.get());
    }
    // Has to follow SyncCloudPlatforms: the set-up runs once per process and takes the
    // configurations stored at that moment.
    InitCloudServers(server);
    StartAutoLogin(accounts.get());
    return JXCDispatcher::OnDataInitEvent(event);
}

int CloudAccountManager::OnDataResetEvent(VMSAppEvent* event)
{
    m_model->Clear(true);
    return JXCDispatcher::OnDataResetEvent(event);
}

// Handles two kinds of record in the cloud category: change records, which carry an account's
// enable flag and password, and the accounts themselves. Operation 0 is an insert, 1 a delete and
// 2 an update. Events of other categories go straight to the base class.
int CloudAccountManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetCategory() != VMS_CAT_CLOUD)
        return JXCDispatcher::OnDataChangeEvent(event);
    IVMSData* record = event->GetData();
    if (auto* change = dynamic_cast<IVMSCloudChange*>(record)) {
        // A change record touches the table on an update only; its other operations are taken as
        // handled without effect.
        if (event->GetOperation() == 2)
            ApplyCloudChange(change);
        return 0;
    }
    auto* account = dynamic_cast<IVMSDataCloud*>(record);
    // A null record also fails the cast, so the first test ends the expression before record is
    // used.
    if (!account || record->GetObjectID() != VMS_OBJ_CLOUD)
        return -1;
    switch (event->GetOperation()) {
    case 0: {
        VMSDBG_Printf_f(kLogMask, kLogLevel, "CloudAccountManager::OnDataChangeEvent",
                        "========>!!cloud account-vms_dbs_add");
        // An account whose id is already in the table is not inserted a second time.
        if (m_model->FindDataByID(account->GetID()) < 0)
            m_model->OnInsert(account);
        // OnAddAccount could not know the id the store would give, so the new account is
        // recognised by its user name. A copy of the pending change then gets the id and goes on
        // to OnAccountCreated. An insert under another name leaves m_pending alone.
        if (m_pending && m_pending->GetAccount() == account->GetUser()) {
            RefPtr<IVMSCloudChange> clone(static_cast<IVMSCloudChange*>(m_pending->Clone()));
            clone->SetAccountId(account->GetID());
            OnAccountCreated(clone.get());
        }
        UpdateHeaderCheck();
        break;
    }
    case 1:
        m_model->OnDelete(account);
        UpdateHeaderCheck();
        break;
    case 2: {
        // The enable flag and password of an updated account are taken from its change record.
        // When none is stored, the row keeps its old data and the event is only logged. The RefPtr
        // takes over the reference FindCloudChange returns.
        RefPtr<IVMSCloudChange> change(FindCloudChange(account->GetID()));
        if (change) {
            account->SetEnabled(change->IsEnabled());
            account->SetPwd(change->GetAccountPwd());
            // The store keeps no cloud session: its echo is a new record without one, while the log-in
            // threads and cloud jobs work on copies that share the row's session. The row keeps that
            // session, or it would show the result of a log-in its own new session never made.
            if (auto* held = dynamic_cast<IVMSDataCloud*>(m_model->GetRowDataByID(account->GetID())))
                account->SetAccount(held->GetAccount());
            m_model->OnUpdate(dynamic_cast<IVMSData*>(event->GetObject()), account, true);
        } else {
            VMSDBG_Printf_f(kLogMask, kLogLevel, "CloudAccountManager::OnDataChangeEvent",
                            "fatal===========>cannot get updater info for account!!=>  %s, user == > %s",
                            account->GetName().toUtf8().constData(), account->GetUser().toUtf8().constData());
        }
        break;
    }
    default:
        break;
    }
    Repaint();
    return JXCDispatcher::OnDataChangeEvent(event);
}

// Searches the stored change records for the first one of this account. Returns null without a
// server or a match; otherwise the caller owns one reference and must release it.
IVMSCloudChange* CloudAccountManager::FindCloudChange(uint32_t accountId) const
{
    JXCServer* server = GetServer();
    if (!server)
        return nullptr;
    RefPtr<IVMSList> changes(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CHANGE, changes.get());
    for (int i = 0; i < changes->GetCount(); ++i) {
        auto* change = dynamic_cast<IVMSCloudChange*>(changes->At(i));
        if (change && change->GetAccountId() == accountId) {
            // The local list goes away on return, so the record needs a reference of its own to
            // outlive it.
            change->AddRef();
            return change;
        }
    }
    return nullptr;
}

// Copies just the enable flag into the matching row. Ids identify one account, so the search ends
// at the first hit; an unknown id changes nothing.
void CloudAccountManager::ApplyCloudChange(IVMSCloudChange* change)
{
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        IVMSDataCloud* account = RowAccount(row);
        if (account && account->GetID() == change->GetAccountId()) {
            account->SetEnabled(change->IsEnabled());
            break;
        }
    }
    Repaint();
}

// The header's mark is worked out from the marks of all rows, so it has to be refreshed whenever a
// row is added or removed.
void CloudAccountManager::UpdateHeaderCheck()
{
    std::vector<bool> checked;
    for (int row = 0; row < m_model->GetRowCount(); ++row)
        checked.push_back(m_model->IsRowChecked(row));
    m_ui->tblcloud->SetHeaderChecked(CloudAccountRules::HeaderCheckState(checked));
}

// ---- Automatic log-in ---------------------------------------------------------------------------------

void CloudAccountManager::StartAutoLogin(IVMSList* accounts)
{
    for (int i = 0; accounts && i < accounts->GetCount(); ++i) {
        auto* account = dynamic_cast<IVMSDataCloud*>(accounts->At(i));
        if (!account)
            continue;
        // An account that does not log in now is shown as disabled. That changes the row alone;
        // nothing is sent to the server.
        if (CloudAccountRules::ShouldAutoLogin(account->GetUser(), m_switches.autoLogin,
                                               account->GetAutoLogin(), account->IsEnabled(),
                                               account->GetStatus())) {
            StartLoginThread(account);
        } else if (auto* row = dynamic_cast<IVMSDataCloud*>(m_model->GetRowDataByID(account->GetID()))) {
            row->SetEnabled(false);
        }
    }
    // Raised once, after the loop, to lock the buttons and the table. The log-in answers are
    // queued to this thread, so none can be handled while the loop still runs, and the matching
    // true comes later from OnLoginRet.
    if (RunningLogins() > 0)
        emit SignalEnable(false);
    Repaint();
}

void CloudAccountManager::StartLoginThread(IVMSDataCloud* account)
{
    // Server and AWS switch are copied into the lambda, so the worker does not reach into the
    // manager while it runs.
    JXCServer* server = GetServer();
    const int aws = m_switches.aws;
    auto* thread = new LoginThread(
        account,
        [server, aws](IVMSDataCloud* copy) { return CloudLogin::TryLoginAnyType(copy, server, aws); }, this);
    // Queued, so OnLoginRet runs on the GUI thread, where the rows and the model may be changed.
    connect(thread, &LoginThread::SignalLoginRet, this, &CloudAccountManager::OnLoginRet,
            Qt::QueuedConnection);
    // Kept so that the destructor can wait for threads that are still running.
    m_threads.append(thread);
    {
        // Counted before the start, so an answer cannot arrive for a thread that is not yet in the
        // count.
        CJXGuard lock(m_runningMutex);
        ++m_running;
    }
    thread->start(QThread::InheritPriority);
}

// Takes one log-in's answer: counts it, writes the result into the row and sends it to the store.
// The counting comes first because the account may have been deleted meanwhile; returning before
// it would leave the table locked.
void CloudAccountManager::OnLoginRet(int id, int ret, int type)
{
    bool last = false;
    {
        CJXGuard lock(m_runningMutex);
        // With two log-ins running, the first answer brings the count to 1 and last stays false;
        // the second brings it to 0 and unlocks the table.
        last = --m_running == 0;
    }
    // Emitted after the lock is released, since a connected slot may ask RunningLogins, which
    // takes the same mutex.
    if (last)
        emit SignalEnable(true);
    auto* account = dynamic_cast<IVMSDataCloud*>(m_model->GetRowDataByID(static_cast<uint32_t>(id)));
    if (!account)
        return;
    // The thread worked on a copy: the type it found is taken here, on the GUI thread.
    if (type != 0)
        account->SetType(type);
    const CloudAccountRules::LoginApplied applied =
        CloudAccountRules::ApplyLoginResult(ret, m_switches.autoLogin);
    // Two enable flags are in play: recordEnabled goes into the row here, enabled into the change
    // record below.
    account->SetStatus(applied.state);
    account->SetEnabled(applied.recordEnabled);
    account->SetPwdChanged(applied.passwordChanged);
    RefPtr<IVMSCloudChange> change(IVMSCloudChange::CreateObject());
    change->SetAccountId(account->GetID());
    change->SetFlags(kChangeFlags);
    change->SetAccount(account->GetUser());
    change->SetEnabled(applied.enabled);
    change->SetPwdCHG(applied.passwordChanged);
    change->SetAccoundPwd(account->GetPwd());
    if (JXCServer* server = GetServer()) {
        // The change goes first: when the account update comes back as an event, OnDataChangeEvent
        // reads the enable flag and password from the stored change record.
        JXCUpdateCloundAccont(server, change.get());
        JXCUpdateData(server, VMS_CAT_CLOUD, account);
    }
    Repaint();
}

// ---- Row actions ---------------------------------------------------------------------------------------

const QList<ActionInfo>* CloudAccountManager::GetAccountActions(QAbstractItemView* view,
                                                                const QStyleOptionViewItem&,
                                                                const QModelIndex& index) const
{
    // The caller gets a pointer to this one shared list, so an answer holds only until the next
    // call and must be used up before another cell is asked for.
    static QList<ActionInfo> actions;
    actions.clear();
    auto* model = view ? dynamic_cast<VMSTableDataModel*>(view->model()) : nullptr;
    if (!model || !model->GetRawData() || !index.isValid())
        return nullptr;
    const auto* account = dynamic_cast<const IVMSDataCloud*>(model->GetRowData(index.row()));
    if (!account)
        return nullptr;
    if (index.column() == CloudAccoundModel::kColumnEnable) {
        // The button shows the present state and its tip names what a click does: an enabled
        // account shows the on picture and offers the log-out.
        if (account->IsEnabled())
            actions.append(ActionInfo(kActionSize, QStringLiteral(":res/default/image/config/button_on.png"),
                                      Tr("K0107_CloudLogout"), -1, QString(), QString()));
        else
            actions.append(ActionInfo(kActionSize, QStringLiteral(":res/default/image/config/button_off.png"),
                                      Tr("K0108_CloudLogin"), -1, QString(), QString()));
        return &actions;
    }
    if (index.column() == CloudAccoundModel::kColumnActions) {
        actions.append(ActionInfo(kActionSize, QStringLiteral(":res/default/image/common/device.png"),
                                  Tr("K0106_CloudDevList"), -1, QString(), QString()));
        // A guest account cannot be deleted, so it gets the disabled picture. The entry itself
        // stays, which keeps the action numbers the same for every account; OnDeleteCloudAccount
        // refuses the click.
        const QString icon = CloudAccountRules::IsGuest(account->GetUser())
                                 ? QStringLiteral(":res/default/image/log/clearlog_disable.png")
                                 : QStringLiteral(":res/default/image/log/clearlog.png");
        actions.append(ActionInfo(kActionSize, icon, Tr("K0096_TipDelete"), -1, QString(), QString()));
        return &actions;
    }
    return nullptr;
}

void CloudAccountManager::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    const int row = index.row();
    if (!RowAccount(row))
        return;
    // The enable column has a single entry, so its action number need not be looked at.
    if (index.column() == CloudAccoundModel::kColumnEnable) {
        OnEnableAccount(row);
    } else if (index.column() == CloudAccoundModel::kColumnActions) {
        if (action == kActionDevices)
            OnShowCloudDevice(row);
        else if (action == kActionDelete)
            OnDeleteCloudAccount(row);
        else if (action == kActionPassword)
            OnUpdateCloudPwd(row);
    }
    Repaint();
}

void CloudAccountManager::OnItemCheckStateChange(QAbstractItemView*, const QModelIndex&) {}

void CloudAccountManager::OnGetAccountInfo(int) {}

// ---- Add, enable, verify ---------------------------------------------------------------------------------

void CloudAccountManager::OnAddAccount()
{
    AddCloudDlg form(this, m_switches.autoLogin, m_switches.savePassword);
    // Any result but 1 counts as cancelled; nothing has been stored by then.
    if (form.exec(ZODUD::ShowModalWindow) != 1)
        return;
    const QString user = form.GetUser();
    if (user.isEmpty()) {
        Fail(Tr("K0051_UsernameIsEmpty"));
        return;
    }
    RefPtr<IVMSDataCloud> account(IVMSDataCloud::CreateObject());
    account->Clear();
    account->SetType(CloudAccountRules::PlatformOfNewAccount(user));
    account->SetUser(user);
    account->SetPwd(form.GetPassword());
    account->SetEnabled(form.IsEnableChecked());
    account->SetAutoLogin(form.IsAutoLoginChecked());
    account->SetSavePassword(form.IsSavePasswordChecked());
    // The pending change is filled before the account is created, because the insert event
    // compares its user name with the new account's. It carries no id yet: the store assigns that.
    if (!m_pending)
        m_pending.reset(IVMSCloudChange::CreateObject());
    m_pending->Clear();
    m_pending->SetAccount(user);
    m_pending->SetAccoundPwd(form.GetPassword());
    m_pending->SetEnabled(form.IsEnableChecked());
    JXCServer* server = GetServer();
    // A missing server and a refused creation give the same notice. On success no row is added
    // here; the insert event does that.
    if (!server || JXCCreateData(server, VMS_CAT_CLOUD, account.get()) != 0)
        Fail(Tr("K0517_AddFail"));
}

// Continues an add once the account has its row and id. The password goes into the row, and an
// account added as enabled is then verified against the cloud. One added as disabled ends here
// without any log-in.
void CloudAccountManager::OnAccountCreated(IVMSCloudChange* change)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "CloudAccountManager::OnAccountCreated",
                    "cam============>updater return");
    if (!change)
        return;
    auto* account = dynamic_cast<IVMSDataCloud*>(m_model->GetRowDataByID(change->GetAccountId()));
    if (!account)
        return;
    account->SetPwd(change->GetAccountPwd());
    change->SetUserId(ClientUserId(change->IsEnabled()));
    // Replaces the change that had no id. It must be in place before the verification starts,
    // because OnVerifyCloudReturn2 sends m_pending to the server.
    m_pending = RefPtr<IVMSCloudChange>::Share(change);
    if (!change->IsEnabled())
        return;
    m_current = RefPtr<IVMSDataCloud>::Share(account);
    StartVerification();
}

// Checks m_current's credentials on a worker under a busy cover. Returns at once; the result
// arrives later in OnVerifyCloudReturn2.
void CloudAccountManager::StartVerification()
{
    if (!m_current)
        return;
    auto job = std::make_shared<Job>();
    // The worker gets a clone, since it changes the account's type while it tries and the row's
    // record belongs to the GUI thread.
    job->account.reset(static_cast<IVMSDataCloud*>(m_current->Clone()));
    job->type = m_current->GetType();
    JXCServer* server = GetServer();
    const int aws = m_switches.aws;
    // Locks the add button. Each true needs its false: here when no cover could be started,
    // otherwise in OnVerifyCloudReturn2.
    emit SignalBizWorking(true);
    // The lambda holds the job by shared pointer, so it stays alive for the worker and for the
    // answer, whichever lets go last.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [job, server, aws]() { return OnVerifyCloud(job.get(), server, aws); }, "OnVerifyCloud");
    if (!busy) {
        emit SignalBizWorking(false);
        return;
    }
    // The answer comes back through the event loop, after this.
    connect(busy, &ZODUD::BusyLoading::returned, this, [this, job](int code) {
        // The slot receives just the code, so the job is handed to it through this member.
        m_verifyJob = job;
        OnVerifyCloudReturn2(code);
    });
}

// Runs on the worker and touches nothing but the job and its arguments. Returns 0 for a good
// log-in, the cloud's own code for a wrong password or a locked account, and -1 for any other
// result or when there is no connection.
int CloudAccountManager::OnVerifyCloud(Job* job, JXCServer* server, int aws)
{
    IVMSDataCloud* account = job->account.get();
    if (!account)
        return 0;
    int type = account->GetType();
    // Each attempt sets its type on the clone before logging in. The type left in the variable
    // afterwards is passed back through the job, and a locked or refused attempt leaves its
    // details in job->outcome.
    const int result = CloudAccountRules::VerifyAnyType(&type, [&](int asType) {
        account->SetType(asType);
        return CloudLogin::TryLogin(account, server, aws, &job->outcome);
    });
    job->type = type;
    const bool known = result == CloudAccountRules::kLoginOk ||
                       result == CloudAccountRules::kLoginWrongPassword ||
                       result == CloudAccountRules::kLoginLocked;
    VMSCloudAccount* connection = account->GetAccount();
    if (!known || !connection)
        return -1;
    job->devicesCleared = true;
    // The log-in was made to test the credentials, so the session is closed again, whichever of
    // the three known answers came.
    connection->Logout();
    return result == CloudAccountRules::kLoginOk ? 0 : result;
}

// Applies the verification result to m_current, reports a failure, and then sends the pending
// change and the account to the server.
void CloudAccountManager::OnVerifyCloudReturn2(int code)
{
    emit SignalBizWorking(false);
    // Moved out of the member, so the job is released when this slot ends and is not taken for a
    // later answer.
    const std::shared_ptr<Job> job = std::move(m_verifyJob);
    // the array the details may still show stays theirs; the manager's own is a new, empty one
    if (job && job->devicesCleared)
        m_devices = RefPtr<IVMSArray>(IVMSArray::CreateObject());
    if (!m_current)
        return;
    // A type of 0 means none was found, so the account keeps the one it had.
    if (job && job->type != m_current->GetType() && job->type != 0)
        m_current->SetType(job->type);
    if (code == 0) {
        m_current->SetStatus(CloudAccountRules::kStateLoggedIn);
    } else {
        m_current->SetEnabled(false);
        const LoginOutcome outcome = job ? job->outcome : LoginOutcome();
        m_outcome = outcome;
        // Turns the code and the lock or attempt counts into a message key, the state to show, and
        // whether the text takes a number.
        const CloudAccountRules::VerifyFailure failure =
            CloudAccountRules::FailureOf(code, outcome.lockedMinutes, outcome.attemptsLeft);
        QString text = Tr(failure.key.toUtf8().constData());
        // The first placeholder takes the user name and the second the number in decimal. The name
        // comes from the connection if there is one, otherwise from the record.
        if (failure.withNumbers) {
            VMSCloudAccount* connection = m_current->GetAccount();
            text = text.arg(connection ? connection->GetUser() : m_current->GetUser())
                       .arg(QString::number(failure.number, kNoticeNumberBase));
        }
        m_current->SetStatus(failure.state);
        Fail(text, kVerifyNoticeExtra);
        // After a failure the change goes out as disabled and without a password, so the server is
        // told the same as the row shows.
        if (m_pending) {
            m_pending->SetEnabled(false);
            m_pending->SetAccoundPwd(QString());
        }
        m_current->SetPwd(QString());
    }
    JXCServer* server = GetServer();
    if (server && m_pending) {
        // The row counts as enabled only if the server accepted the change; any other answer
        // leaves it disabled, even after a good log-in.
        if (JXCUpdateCloundAccont(server, m_pending.get()) != 0)
            m_current->SetEnabled(false);
        else
            m_current->SetEnabled(m_pending->IsEnabled());
    }
    // Sent after the change record, from which the returning update event takes the flag and
    // password.
    if (server)
        JXCUpdateData(server, VMS_CAT_CLOUD, m_current.get());
    Repaint();
    // Emptied so that a later insert event does not match this account's name and start a second
    // verification.
    if (m_pending)
        m_pending->Clear();
}

void CloudAccountManager::OnEnableAccount(int index)
{
    // The form's loop may let an echo replace the row: the record is held, and looked up again after it.
    RefPtr<IVMSDataCloud> record = RefPtr<IVMSDataCloud>::Share(RowAccount(index));
    JXCServer* server = GetServer();
    if (!record || !server)
        return;
    // The stored record, not the row, decides which password and ticks the form offers. An account
    // that is gone from the store, or a guest, cannot be switched.
    RefPtr<IVMSDataCloud> stored(
        static_cast<IVMSDataCloud*>(JXCGetVMSObject(server, VMS_OBJ_CLOUD, record->GetID())));
    if (!stored || CloudAccountRules::IsGuest(stored->GetUser()))
        return;
    // A customisation switch that is off overrides what the account has stored, so the form starts
    // with that box unticked.
    const bool autoLogin = m_switches.autoLogin && stored->GetAutoLogin();
    const bool savePassword = m_switches.savePassword && stored->GetSavePassword();
    const QString offered = CloudAccountRules::OfferedPassword(stored->GetPwd(), autoLogin, savePassword);
    const bool enabled = record->IsEnabled();
    RefPtr<IVMSCloudChange> change(IVMSCloudChange::CreateObject());
    change->SetAccountId(record->GetID());
    // The click reverses the present state: an enabled account sends false, a disabled one true.
    change->SetEnabled(!enabled);
    change->SetFlags(kChangeAllFlags);
    change->SetAccount(record->GetUser());
    // Only enabling asks for the password. Cancelling or leaving it empty returns before the row,
    // m_pending or the server has been touched.
    if (!enabled) {
        AddCloudDlg form(stored->GetUser(), offered, autoLogin, savePassword, this, m_switches.autoLogin,
                         m_switches.savePassword);
        if (form.exec(ZODUD::ShowModalWindow) != 1 || form.GetPassword().isEmpty())
            return;
        if (auto* now = dynamic_cast<IVMSDataCloud*>(m_model->GetRowDataByID(record->GetID())))
            record = RefPtr<IVMSDataCloud>::Share(now);
        change->SetAccoundPwd(form.GetPassword());
        record->SetPwd(form.GetPassword());
        record->SetAutoLogin(form.IsAutoLoginChecked());
        record->SetSavePassword(form.IsSavePasswordChecked());
    }
    change->SetUserId(ClientUserId(change->IsEnabled()));
    m_pending = change;
    VMSDBG_Printf_f(kLogMask, kLogLevel, "CloudAccountManager::OnEnableAccount",
                    "cam============>updater load and verify cloud account");
    // Disabling needs no answer from the cloud, so the change is sent at once. Enabling sends it
    // later, from OnVerifyCloudReturn2, when the result is known.
    if (enabled) {
        record->SetStatus(CloudAccountRules::kStateDisabled);
        JXCUpdateCloundAccont(server, m_pending.get());
    } else {
        m_current = record;
        StartVerification();
    }
    // In the enabling case this runs before the verification has answered, as the answer comes
    // through the event loop. The account shows as enabled meanwhile, and a failed log-in takes
    // that back.
    record->SetEnabled(!enabled);
    JXCUpdateData(server, VMS_CAT_CLOUD, record.get());
}

void CloudAccountManager::OnUpdateCloudPwd(int index)
{
    // Holds a reference, because the form below runs its own event loop, in which the row may be
    // replaced.
    const RefPtr<IVMSDataCloud> record = RefPtr<IVMSDataCloud>::Share(RowAccount(index));
    JXCServer* server = GetServer();
    if (!record || !server)
        return;
    const QString offered =
        CloudAccountRules::OfferedPassword(record->GetPwd(), m_switches.autoLogin, m_switches.savePassword);
    AddCloudDlg form(record->GetUser(), offered, record->GetAutoLogin(), record->GetSavePassword(), this,
                     m_switches.autoLogin, m_switches.savePassword);
    if (form.exec(ZODUD::ShowModalWindow) != 1 || form.GetPassword().isEmpty())
        return;
    // Just the change record is sent; the row is left as it is and no verification is started.
    RefPtr<IVMSCloudChange> change(IVMSCloudChange::CreateObject());
    change->SetAccountId(record->GetID());
    change->SetFlags(kChangeFlags);
    change->SetAccount(record->GetUser());
    change->SetAccoundPwd(form.GetPassword());
    JXCUpdateCloundAccont(server, change.get());
}

// ---- Delete --------------------------------------------------------------------------------------------

void CloudAccountManager::AskDelete(const std::vector<uint32_t>& ids)
{
    const int answer = ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0111_DeleteCloud"),
                                                  QMessageBox::Yes | QMessageBox::No);
    JXCServer* server = GetServer();
    // The question comes first and the checks after it, so a missing server ends the call without
    // a message. The rows leave the table later, with the delete events.
    if (answer != QMessageBox::Yes || !server || ids.empty())
        return;
    JXCDeleteDataBatch(server, VMS_CAT_CLOUD, VMS_OBJ_CLOUD, ids);
}

void CloudAccountManager::OnDeleteAccount()
{
    const int answer = ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0111_DeleteCloud"),
                                                  QMessageBox::Yes | QMessageBox::No);
    JXCServer* server = GetServer();
    if (answer != QMessageBox::Yes || !server)
        return;
    // The selection is read after the question, so the ids fit the table as it stands once the box
    // has closed.
    std::vector<uint32_t> ids;
    for (int row = 0; row < m_ui->tblcloud->RowCount(); ++row) {
        IVMSDataCloud* account = RowAccount(row);
        // Guest accounts are left out silently: with three rows selected, one of them a guest, two
        // ids are sent. A selection of guests alone sends nothing.
        if (m_ui->tblcloud->IsRowSelected(row) && account && !CloudAccountRules::IsGuest(account->GetUser()))
            ids.push_back(account->GetID());
    }
    if (!ids.empty())
        JXCDeleteDataBatch(server, VMS_CAT_CLOUD, VMS_OBJ_CLOUD, ids);
}

void CloudAccountManager::OnDeleteCloudAccount(int index)
{
    IVMSDataCloud* account = RowAccount(index);
    if (!account || CloudAccountRules::IsGuest(account->GetUser()))
        return;
    // Passes the id and not the row number, because rows may move while the question is open.
    AskDelete({account->GetID()});
}

// ---- Devices ------------------------------------------------------------------------------------------

void CloudAccountManager::OnShowCloudDevice(int index)
{
    IVMSDataCloud* account = RowAccount(index);
    if (!account)
        return;
    // Remembered for the details window, whose refresh comes without a row and loads m_current
    // again.
    m_current = RefPtr<IVMSDataCloud>::Share(account);
    LoadCloudDevices(this);
}

void CloudAccountManager::OnShowCloudDevice()
{
    if (!m_current)
        return;
    // The cover lies over the details window this time, since the refresh was asked for there.
    LoadCloudDevices(m_details);
}

// Starts loading m_current's devices on a worker, with the busy cover over the given widget. The
// result goes to OnLoadDeviceReturn.
void CloudAccountManager::LoadCloudDevices(QWidget* cover)
{
    emit SignalBizWorking(true);
    auto job = std::make_shared<Job>();
    job->devices.reset(IVMSArray::CreateObject());
    // The job carries the account twice: record is the row's own object, handed to the details on
    // the GUI thread, and account is the clone the worker logs in with.
    job->record = m_current;
    if (m_current)
        job->account.reset(static_cast<IVMSDataCloud*>(m_current->Clone()));
    JXCServer* server = GetServer();
    const int aws = m_switches.aws;
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        cover, this, [job, server, aws]() { return LoadCloudDevices(job.get(), server, aws); },
        "LoadCloudDevices");
    if (!busy) {
        emit SignalBizWorking(false);
        return;
    }
    // Loads of two covers may run at once (the details' refresh, another account's devices): each answer
    // goes with its own job.
    connect(busy, &ZODUD::BusyLoading::returned, this, [this, job](int code) {
        m_loadJob = job;
        OnLoadDeviceReturn(code);
    });
}

// The worker's part of a load. Returns 0 when the devices were read, -1 when the account is
// missing or disabled, and -2 when the load failed.
int CloudAccountManager::LoadCloudDevices(Job* job, JXCServer* server, int aws)
{
    IVMSDataCloud* account = job->account.get();
    if (!account || !account->IsEnabled())
        return -1;
    VMSCloudAccount* connection = account->GetAccount();
    // Without a connection there is nothing to ask, and the array stays empty; 0 lets the details
    // open with an empty list instead of an error.
    if (!connection)
        return 0;
    job->devices->Clear();
    // the log-in opens the account for the load, its platform set up first (log-in threads set it up on
    // copies of the account); its own answer is not what counts
    CloudLogin::TryLogin(account, server, aws);
    const int loaded = connection->LoadDevices(job->devices.get(), true);
    // Closes the session whether or not the load worked, so the result is kept in a variable
    // first.
    connection->Logout();
    return loaded == 0 ? 0 : -2;
}

void CloudAccountManager::OnLoadDeviceReturn(int code)
{
    emit SignalBizWorking(false);
    const std::shared_ptr<Job> job = std::move(m_loadJob);
    // Every failure code gives the same notice, and the details keep showing what they had.
    if (code != 0 || !job) {
        Fail(Tr("K0105_CloudDeviceErr"));
        return;
    }
    // The manager keeps its own reference to the array it hands to the details. The record comes
    // from the job and not from m_current, which may by now be another account.
    m_devices = job->devices;
    m_details->SetCloudData(job->record.get(), m_devices.get());
    m_details->show();
    m_details->raise();
}

// ---- Small slots ---------------------------------------------------------------------------------------

void CloudAccountManager::OnSelectAccount(QTableView*, int rowcount)
{
    m_ui->btndelete->setEnabled(rowcount > 0);
}

void CloudAccountManager::OnCloudManagerBusy(bool busy)
{
    // Adding is blocked while a job runs, because OnAddAccount overwrites the m_pending that a
    // running verification still has to send.
    m_ui->btnadd->setEnabled(!busy);
}

// Hides the buttons and locks the table while automatic log-ins run, so no row is switched or
// deleted from here before their answers are in.
void CloudAccountManager::OnSlotEnable(bool enable)
{
    m_ui->btnadd->setVisible(enable);
    m_ui->btndelete->setVisible(enable);
    m_ui->tblcloud->setEnabled(enable);
}

void CloudAccountManager::OnRegister()
{
    // Without a configured address the button does nothing.
    if (m_switches.webAddress.isEmpty())
        return;
    const QUrl url(m_switches.webAddress, QUrl::TolerantMode);
    // Only a web page goes to the desktop: another scheme ("file:" above all) would open or run a local file
    // that a settings file names.
    const QString scheme = url.scheme().toLower();
    // An address written without a scheme parses with an empty one and is refused here as well.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return;
    DesktopOpener::Open(url);
}
