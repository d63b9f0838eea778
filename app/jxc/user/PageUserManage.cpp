/*
 * Shows the accounts in a list and the selected one in a form, and sends adds, changes and
 * deletions to the server. The store m_accounts holds the loaded accounts, including those the
 * list leaves out, while each list item keeps a counted reference to its own record. ShowAccount
 * copies the current item's record into m_edit, and saving writes the form into that copy before
 * it is sent. Server notices then bring store and list up to date through OnAccountDataChanged. An
 * account being typed exists only as a list item with ID 0 until it is saved, and several paths
 * take care not to disturb it.
 */
#include "user/PageUserManage.h"

#include "ui_PageUserManage.h"

#include "user/AuthorityModel.h"
#include "user/UserPageRules.h"

#include "base/DataServer.h"
#include "base/ModifyPassword.h"
#include "base/PasswordStrength.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToastLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>

namespace {
constexpr int kSplashMs = 50;
constexpr int kToastPointSize = 12;
constexpr int kLoadFlag = 0;
constexpr int kCountFlag = 1;

QString Tr(const char* key)
{
    // The keys are looked up in the context "QObject", not in that of the page's class, so a
    // translation filed under the page's name is not found.
    return QCoreApplication::translate("QObject", key);
}

UserPageRules::Account AccountOf(const IVMSDataUSR* user)
{
    // Reads the record without a null test, so callers check an item's record before they pass it.
    return {user->GetID(), user->GetName(), user->GetType()};
}

QString TypeKey(int type)
{
    // Returns the translated text, not the key. A type that is neither super nor administrator
    // reads as operator.
    switch (type) {
    case USER_TYPE_SUPER:
        return Tr("K0038_SuperAccount");
    case USER_TYPE_ADMIN:
        return Tr("K0017_Administrator");
    default:
        return Tr("K0018_Operator");
    }
}
} // namespace

PageUserManage::PageUserManage(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("PageUserManage"),
                    {int(VMS_CAT_USER), int(VMS_CAT_DEVICE), int(VMS_CAT_GROUP)}, Main),
      m_ui(std::make_unique<Ui::PageUserManage>()), m_accounts(IVMSArray::CreateObject()),
      m_edit(IVMSDataUSR::CreateObject())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("usermanager"));
    // the rows a new account shows and an existing one hides keep their place, so the form does not jump
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->labelPassword), static_cast<QWidget*>(m_ui->lineEditPassword),
          static_cast<QWidget*>(m_ui->labelSafety), static_cast<QWidget*>(m_ui->labelConfirmPassword),
          static_cast<QWidget*>(m_ui->lineEditConfirmPassword), static_cast<QWidget*>(m_ui->btnCancel),
          static_cast<QWidget*>(m_ui->labelModifyPassword), static_cast<QWidget*>(m_ui->btnModifyPassword)}) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    DAVIrovude::setAppStyle(this);
    SetupRightsTable();
    {
        // Adding the first item to an empty combo box makes it current and emits
        // currentIndexChanged. The blocker keeps the type slot from running while the page is
        // still being built.
        const QSignalBlocker block(m_ui->comboBoxUserType);
        for (int type : UserPageRules::TypeChoices(USER_TYPE_SUPER, false))
            m_ui->comboBoxUserType->addItem(TypeKey(type), type);
    }
    m_ui->lineEditUsername->setMaxLength(UserPageRules::kMaxFieldLength);
    m_ui->lineEditPassword->setMaxLength(UserPageRules::kMaxFieldLength);
    m_ui->lineEditConfirmPassword->setMaxLength(UserPageRules::kMaxFieldLength);
    m_ui->treeViewDevice->hide();
    m_ui->treeViewGroup->hide();
    m_ui->treeViewDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->treeViewGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_ui->treeViewGroup, &GroupTreeView::itemClicked, this, &PageUserManage::slotGroupTreeClicked);
    connect(m_ui->treeViewDevice, &DeviceTreeView::itemClicked, this, &PageUserManage::slotDeviceTreeClicked);
    m_ui->btnDefault->hide();
    // The enabled state of this box is what marks new-account mode (see IsNewAccountMode), so the
    // page has to start with it off.
    m_ui->comboBoxUserType->setEnabled(false);
    SetNewAccountMode(false);
}

PageUserManage::~PageUserManage()
{
    // Qt deletes the items with the list but knows nothing of the references behind their
    // pointers. They are released here, while m_ui still exists.
    ClearList();
}

void PageUserManage::SetServer(JXCServer* server)
{
    m_server = server;
}

JXCServer* PageUserManage::GetServer() const
{
    return DataServer(m_server);
}

IVMSDataUSR* PageUserManage::WorkingRecord() const
{
    // A pending record takes precedence over m_edit. Saving follows the same order: it copies the
    // pending record into m_edit before it reads the form.
    return m_pending ? m_pending.get() : m_edit.get();
}

bool PageUserManage::IsNewAccountMode() const
{
    // The mode has no variable of its own. Code that ends it must disable the type box, and
    // disabling the box for another reason would turn a save into a change of an existing account.
    return m_ui->comboBoxUserType->isEnabled();
}

// ---- Dispatcher ------------------------------------------------------------------------------------------

QString PageUserManage::SessionName() const
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    if (IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr)
        return user->GetName();
    // Without the application (a page on its own), the server's session says who is logged in.
    RefPtr<IVMSData> session(JXCGetVMSObject(GetServer(), VMS_OBJ_USR, JXCGetLoginUserID(GetServer())));
    // The cast relies on having asked for VMS_OBJ_USR above. Without a session the name is empty,
    // which LoadAccounts takes as nobody being logged in.
    return session ? static_cast<IVMSDataUSR*>(session.get())->GetName() : QString();
}

int PageUserManage::OnDataSyncEvent(VMSAppEvent* event)
{
    // Takes only the name of the session; the accounts themselves are loaded in OnDataInitEvent.
    m_loginName = SessionName();
    return 0;
}

int PageUserManage::OnDataInitEvent(VMSAppEvent* event)
{
    LoadAccounts();
    LoadDeviceTree();
    LoadGroupTree();
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0021_AccountManager")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageUserManage::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !IsReady())
        return 0;
    IVMSData* record = event->GetData();
    // The event's object is the account as it was before the change. The cast gives null when
    // there is none, and a modify notice for an account is then ignored.
    auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
    OnAccountDataChanged(event->GetOperation(), record, previous);
    return 0;
}

int PageUserManage::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsInitPending())
        return 0;
    m_accounts->RemoveAll();
    ClearList();
    return JXCDispatcher::OnDataResetEvent(event);
}

void PageUserManage::ClearList()
{
    // takeItem hands the item over to the caller, so it is deleted here. Its record is released
    // first, because the item holds the pointer that is needed for it.
    while (m_ui->listWidgetUser->count() > 0) {
        QListWidgetItem* item = m_ui->listWidgetUser->takeItem(0);
        if (IVMSDataUSR* record = ItemRecord(item))
            record->Release();
        delete item;
    }
}

// ---- Accounts -----------------------------------------------------------------------------------------

IVMSDataUSR* PageUserManage::ItemRecord(const QListWidgetItem* item) const
{
    // The pointer was stored as void* from an IVMSDataUSR*, so it must be read back as exactly
    // that type. The result is borrowed: it holds as long as the item keeps its reference, and a
    // caller must not release it without also dropping or replacing the item.
    return item ? static_cast<IVMSDataUSR*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

IVMSDataUSR* PageUserManage::CurrentRecord() const
{
    return ItemRecord(m_ui->listWidgetUser->currentItem());
}

IVMSDataUSR* PageUserManage::LoginAccount() const
{
    // Searches the store and not the list, by name, since the name is what identifies the session
    // here. The result is borrowed and null when no stored account has that name.
    for (int i = 0; i < m_accounts->GetCount(); ++i) {
        auto* user = static_cast<IVMSDataUSR*>(m_accounts->At(i));
        if (user->GetName() == m_loginName)
            return user;
    }
    return nullptr;
}

QListWidgetItem* PageUserManage::AddListItem(IVMSDataUSR* account)
{
    auto* item = new QListWidgetItem(DAVIrovude::getUserIcon(), account->GetName());
    // This reference belongs to the item, so the record outlives its removal from m_accounts and
    // the caller's own RefPtr. Whoever removes the item or replaces its record must release it
    // once.
    account->AddRef();
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(account));
    m_ui->listWidgetUser->addItem(item);
    return item;
}

QListWidgetItem* PageUserManage::FindItem(const QString& name) const
{
    // Names are compared exactly, including case, and the first match from the top wins. Rows
    // hidden by the search are found too.
    for (int row = 0; row < m_ui->listWidgetUser->count(); ++row) {
        QListWidgetItem* item = m_ui->listWidgetUser->item(row);
        IVMSDataUSR* record = ItemRecord(item);
        if (record && record->GetName() == name)
            return item;
    }
    return nullptr;
}

void PageUserManage::LoadAccounts()
{
    // the first data may come before the synchronisation notice: the session is asked then
    if (m_loginName.isEmpty())
        m_loginName = SessionName();
    if (m_loginName.isEmpty())
        return;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCGetUserList(GetServer(), list.get(), kLoadFlag);
    m_accounts->RemoveAll();
    std::vector<UserPageRules::Account> accounts;
    for (int i = 0; i < list->GetCount(); ++i) {
        // The store and the accounts vector are filled in step, so an index returned by
        // VisibleAccounts addresses the same account in both.
        m_accounts->Add(list->At(i));
        accounts.push_back(AccountOf(static_cast<IVMSDataUSR*>(list->At(i))));
    }
    const std::vector<int> shown = UserPageRules::VisibleAccounts(accounts, m_loginName);
    if (shown.empty()) {
        m_accounts->RemoveAll();
        return;
    }
    // The first visible account is taken as the logged-in one. Its type decides from here on which
    // accounts are listed, which types are offered and what may be edited, so this has to be set
    // before ShowAccount runs.
    m_loginType = accounts[size_t(shown.front())].type;
    ClearList();
    for (int index : shown)
        AddListItem(static_cast<IVMSDataUSR*>(m_accounts->At(index)));
    m_ui->listWidgetUser->setCurrentRow(0);
    ShowAccount(false);
}

void PageUserManage::SetNewAccountMode(bool on)
{
    // Add is off while the type box is on, so that only one account can be typed at a time.
    m_ui->m_btnAdd->setEnabled(!on);
    m_ui->comboBoxUserType->setEnabled(on);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->labelPassword), static_cast<QWidget*>(m_ui->lineEditPassword),
          static_cast<QWidget*>(m_ui->labelSafety), static_cast<QWidget*>(m_ui->labelConfirmPassword),
          static_cast<QWidget*>(m_ui->lineEditConfirmPassword), static_cast<QWidget*>(m_ui->btnCancel)})
        widget->setVisible(on);
    // The passwords are cleared on entering and on leaving the mode, so nothing typed for one
    // account carries over to the next. It also means that calling ShowAccount during typing loses
    // the input, which is why the notice handlers avoid it.
    m_ui->lineEditPassword->clear();
    m_ui->lineEditConfirmPassword->clear();
    m_ui->labelModifyPassword->setVisible(!on);
    m_ui->btnModifyPassword->setVisible(!on);
}

void PageUserManage::ShowAccount(bool newAccountMode)
{
    IVMSDataUSR* record = CurrentRecord();
    if (!record)
        return;
    // The form works on a copy. Edits that are not saved therefore never reach the record held by
    // the list item, and showing the account again discards them.
    m_edit->Clear();
    m_edit->Copy(record, 1);
    UserPageRules::StripRankRights(m_edit.get());
    {
        // Clearing, filling and selecting would each emit currentIndexChanged and run the type
        // slot before the rest of the form is set.
        const QSignalBlocker block(m_ui->comboBoxUserType);
        m_ui->comboBoxUserType->clear();
        for (int type : UserPageRules::TypeChoices(m_loginType, newAccountMode))
            m_ui->comboBoxUserType->addItem(TypeKey(type), type);
        // findData gives -1 when the account's type is not among those offered, and the box then
        // has no selection. The test below turns Save off in that case, since there would be no
        // type to store.
        m_ui->comboBoxUserType->setCurrentIndex(m_ui->comboBoxUserType->findData(m_edit->GetType()));
    }
    if (m_ui->comboBoxUserType->currentIndex() < 0) {
        m_ui->btnSave->setEnabled(false);
        return;
    }
    m_ui->btnSave->setEnabled(true);
    m_ui->lineEditUsername->setText(m_edit->GetName());
    // Has to come before the permission tests below: leaving the mode enables Add again, and the
    // last test in this method may need to switch it off.
    SetNewAccountMode(newAccountMode);
    FillRights(m_edit.get());
    IVMSDataUSR* login = LoginAccount();
    if (!login)
        return;
    // Users can neither rename nor delete their own account here. The page finds the logged-in
    // account by name, so a rename would break LoginAccount and the rank tests.
    const bool own = m_edit->GetName() == m_loginName;
    m_ui->lineEditUsername->setEnabled(!own);
    m_ui->m_btnDelete->setEnabled(!own && VerifyUserRolePermission(UA_AccountManager));
    // A new account can always be edited, since it is not stored yet. For an existing one the rank
    // of the logged-in user decides.
    const bool editable =
        newAccountMode || UserPageRules::IsEditable(m_loginType, m_loginName, AccountOf(m_edit.get()));
    SetEditable(editable);
    m_ui->btnDefault->setEnabled(editable);
    m_ui->btnSave->setEnabled(editable);
    if (!VerifyUserRolePermission(UA_AccountManager))
        m_ui->m_btnAdd->setEnabled(false);
}

void PageUserManage::on_m_btnAdd_clicked()
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    // Only the returned count matters here; the list is just a required argument. The server is
    // asked because the page's list leaves accounts out and would give too low a number.
    const int count = JXCGetUserList(GetServer(), list.get(), kCountFlag);
    if (count >= UserPageRules::kMaxAccounts) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K0218_ExceedMaxUserCount"), 1, "#");
        return;
    }
    QStringList names;
    // The names come from the store, so the proposed name also avoids accounts that the user does
    // not see in the list.
    for (int i = 0; i < m_accounts->GetCount(); ++i)
        names << static_cast<IVMSDataUSR*>(m_accounts->At(i))->GetName();
    RefPtr<IVMSDataUSR> account(IVMSDataUSR::CreateObject());
    account->SetName(UserPageRules::MakeNewAccountName(Tr("K0016_NewAccount"), names));
    // A result of 0 means there is no type to set, and the record keeps the one it was created
    // with. Such an account still takes the first branch below, as 0 is not the operator type.
    const int type = UserPageRules::NewAccountType(m_loginType);
    if (type != 0)
        account->SetType(type);
    if (type != USER_TYPE_OPERATOR) {
        if (IVMSDataUSR* login = LoginAccount())
            account->CopyAuthority(login);
        // The super account holds every resource without listing them: copy what may be granted.
        GrantAllResourcesTo(account.get(), true);
    } else {
        // An operator starts with every right from 0 to UA_Count - 1 switched off, so that each
        // one is granted deliberately.
        for (int right = 0; right < UA_Count; ++right)
            account->SetAuthority(right, false);
    }
    QListWidgetItem* item = AddListItem(account.get());
    // ShowAccount reads the current item, so the new one must be made current first.
    m_ui->listWidgetUser->setCurrentItem(item);
    m_ui->m_btnAdd->setEnabled(false);
    ShowAccount(true);
}

void PageUserManage::on_m_btnDelete_clicked()
{
    // An account that is still being typed is discarded locally; a stored one goes through the
    // rank test, a confirmation and the server.
    DeleteAccount(IsNewAccountMode(), nullptr);
}

void PageUserManage::on_toolButtonSearch_clicked() {}

// Selecting an item by code shows nothing by itself. Each place that changes the current item
// therefore calls ShowAccount when the form should follow.
void PageUserManage::on_listWidgetUser_currentItemChanged(QListWidgetItem*, QListWidgetItem*) {}

void PageUserManage::on_btnCancel_clicked()
{
    DeleteAccount(true, nullptr);
}

void PageUserManage::on_btnDefault_clicked()
{
    // The slot is called directly because setting the box to the index it already has would emit
    // no signal.
    on_comboBoxUserType_currentIndexChanged(m_ui->comboBoxUserType->currentIndex());
}

void PageUserManage::on_lineEditUsername_textChanged(const QString&) {}

void PageUserManage::on_lineEditUsername_textEdited(const QString&) {}

void PageUserManage::on_lineEditPassword_textChanged(const QString& text)
{
    PasswordStrength::Show(m_ui->labelSafety, text);
}

void PageUserManage::on_btnSave_clicked()
{
    IVMSDataUSR* record = CurrentRecord();
    if (!record)
        return;
    const bool newAccount = IsNewAccountMode();
    // Save only what the logged-in user may change; the server checks the same ranks.
    if (!newAccount && !UserPageRules::IsEditable(m_loginType, m_loginName, AccountOf(record)))
        return;
    // Trimmed before the checks, so " anna " is tested and stored as "anna" and cannot pass as a
    // different name from an existing "anna".
    const QString name = m_ui->lineEditUsername->text().trimmed();
    std::vector<UserPageRules::Account> accounts;
    for (int i = 0; i < m_accounts->GetCount(); ++i)
        accounts.push_back(AccountOf(static_cast<IVMSDataUSR*>(m_accounts->At(i))));
    const QString password = m_ui->lineEditPassword->text();
    const UserPageRules::SaveCheck check = UserPageRules::CheckSave(
        name, record->GetID(), accounts, newAccount, DAVIrovude::checkPasswordFormat(password), password,
        m_ui->lineEditConfirmPassword->text());
    const auto toast = [](QWidget* field, const char* key, int ms) {
        ZODUD::ToastLabel::pop(field, Tr(key), ZODUD::ToastLabel::Below, kToastPointSize, ms);
    };
    // Each failed check ends the slot after its hint. Nothing has been written to m_edit or sent
    // by then, so the form stays as typed.
    switch (check) {
    case UserPageRules::SaveCheck::NameEmpty:
        return toast(m_ui->lineEditUsername, "K0051_UsernameIsEmpty", UserPageRules::kToastMs);
    case UserPageRules::SaveCheck::NameTaken:
        return toast(m_ui->lineEditUsername, "K0052_UsernameExist", UserPageRules::kToastMs);
    case UserPageRules::SaveCheck::PasswordRule:
        return toast(m_ui->lineEditPassword, "K0053_PasswordRuleDesc", UserPageRules::kRuleToastMs);
    case UserPageRules::SaveCheck::PasswordMismatch:
        return toast(m_ui->lineEditConfirmPassword, "K0056_PasswordIsNotMatched", UserPageRules::kToastMs);
    case UserPageRules::SaveCheck::Ok:
        break;
    }
    // Must come before the setters below: Copy replaces the content of m_edit and would otherwise
    // overwrite the name, type and rights taken from the form.
    if (m_pending) {
        m_edit->Clear();
        m_edit->Copy(m_pending.get(), 1);
    }
    // Only a new account takes its password from this form. An existing one is changed through the
    // ModifyPassword dialog.
    if (newAccount)
        m_edit->SetPwd(password);
    m_edit->SetType(m_ui->comboBoxUserType->currentData().toInt());
    m_edit->SetName(name);
    WriteRightsTo(m_edit.get());
    if (newAccount) {
        m_pending.reset();
        const int result = JXCAddUser(GetServer(), m_edit.get());
        // The password goes to the server only: the record keeps none afterwards. A refused add leaves the
        // form as it was typed.
        m_edit->SetPwd(QString());
        if (result != 0) {
            NotifyFail(name, "K0080_AddNewUserFailed", result);
            return;
        }
        ZODUD::NotifierManager::instance().notify(Tr("K2354_Success"), Tr("K0646_SaveSuccess"), 0, "#");
        // The item takes the saved name so that an add notice arriving later finds it with
        // FindItem and swaps in the stored record with its real ID. Under the old name the notice
        // would add a second row for the same account.
        if (QListWidgetItem* item = m_ui->listWidgetUser->currentItem()) {
            item->setText(name);
            record->SetName(name);
        }
        ShowAccount(false);
        return;
    }
    const int result = JXCModifyUser(GetServer(), m_edit.get());
    if (result != 0)
        NotifyFail(name, "K0076_ModifyUserFailed", result);
    else
        ZODUD::NotifierManager::instance().notify(Tr("K2354_Success"), Tr("K0646_SaveSuccess"), 0, "#");
    // Reloads the form from the item's record, which the modify notice replaces. After a refusal
    // this puts the previous values back.
    ShowAccount(false);
}

void PageUserManage::NotifyFail(const QString& name, const char* what, int code) const
{
    ZODUD::NotifierManager::instance().notify(
        Tr("K2356_Fail"),
        QStringLiteral("%1 %2 %3 %4=%5").arg(name, Tr(what), Tr(""), Tr("K0074_ErrorCode")).arg(code), 1,
        "#");
}

void PageUserManage::DropNewAccount(QListWidgetItem* item)
{
    // Discards the typed account without asking, for the case where the page is being hidden.
    // DeleteAccount does the same after a question.
    m_pending.reset();
    {
        const QSignalBlocker block(m_ui->comboBoxUserType);
        m_ui->comboBoxUserType->setEnabled(false);
    }
    // The record is read before its item goes: the item holds the only pointer to it.
    IVMSDataUSR* record = ItemRecord(item);
    const int row = m_ui->listWidgetUser->row(item);
    if (row >= 0)
        delete m_ui->listWidgetUser->takeItem(row);
    if (record)
        record->Release();
    // If removing the item left nothing selected, the first account is taken, so that ShowAccount
    // has a record to show.
    if (m_ui->listWidgetUser->currentRow() < 0 && m_ui->listWidgetUser->count() > 0)
        m_ui->listWidgetUser->setCurrentRow(0);
    ShowAccount(false);
}

bool PageUserManage::DeleteAccount(bool discard, QListWidgetItem* item)
{
    // Without an item the current one is meant. The result is false when there is nothing to
    // delete, the rank forbids it or the user declines. It is true once the account was discarded
    // or the deletion was sent, even if the server refused it.
    if (!item)
        item = m_ui->listWidgetUser->currentItem();
    if (!item)
        return false;
    IVMSDataUSR* record = ItemRecord(item);
    if (discard) {
        const QString text =
            Tr("K6870_NotSaved").arg(item->text()) + QStringLiteral(" , ") + Tr("K6871_WetherLeave");
        if (ZODUD::MessageBox::Warning(this, Tr("K0057_DeleteUser"), text,
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
            return false;
        // The record goes with its item.
        const int row = m_ui->listWidgetUser->row(item);
        QListWidgetItem* taken = m_ui->listWidgetUser->takeItem(row);
        m_pending.reset();
        {
            const QSignalBlocker block(m_ui->comboBoxUserType);
            m_ui->comboBoxUserType->setEnabled(false);
        }
        if (record)
            record->Release();
        delete taken;
        if (m_ui->listWidgetUser->currentRow() < 0 && m_ui->listWidgetUser->count() > 0)
            m_ui->listWidgetUser->setCurrentRow(0);
        ShowAccount(false);
        return true;
    }
    if (!record || !UserPageRules::IsEditable(m_loginType, m_loginName, AccountOf(record)))
        return false;
    if (ZODUD::MessageBox::Warning(this, Tr("K0057_DeleteUser"), Tr("K0058_DeleteUserConfirm"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    m_pending.reset();
    // A negative result is a failure here, while adding and changing treat any value other than 0
    // as one. The row is left in the list on purpose of order: the server's delete notice removes
    // it from store and list together.
    const int result = JXCDeleteUser(GetServer(), record->GetID());
    if (result < 0)
        NotifyFail(record->GetName(), "K0073_DeleteUserFailed", result);
    return true;
}

void PageUserManage::on_listWidgetUser_itemPressed(QListWidgetItem* item)
{
    if (IsNewAccountMode()) {
        QListWidgetItem* fresh = nullptr;
        // The account being typed is recognised by its ID 0, not by the selection, because the
        // press has already moved the current item to another row.
        for (int row = 0; row < m_ui->listWidgetUser->count() && !fresh; ++row) {
            IVMSDataUSR* record = ItemRecord(m_ui->listWidgetUser->item(row));
            if (record && record->GetID() == 0)
                fresh = m_ui->listWidgetUser->item(row);
        }
        if (!fresh || item == fresh)
            return;
        // Kept: the new account is current again with the form as it was typed, nothing shown afresh.
        if (!DeleteAccount(true, fresh)) {
            m_ui->listWidgetUser->setCurrentItem(fresh);
            return;
        }
        ShowAccount(false);
        return;
    }
    IVMSDataUSR* record = ItemRecord(item);
    // Pressing the account that is already shown must not reload it, as that would throw away
    // changes not yet saved.
    if (!record || record->GetID() == m_edit->GetID())
        return;
    ShowAccount(false);
}

void PageUserManage::on_lineEditSearch_textChanged(const QString& text)
{
    const QString filter = text.trimmed();
    QListWidget* list = m_ui->listWidgetUser;
    // With a filter every row is hidden first and the matches are shown again below; without one
    // this loop shows them all. MatchContains ignores case, so "an" leaves "Anna" and "Ivan". Rows
    // are only hidden, never removed, so lookups and notices still reach them.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setHidden(!filter.isEmpty());
    if (filter.isEmpty())
        return;
    for (QListWidgetItem* item : list->findItems(filter, Qt::MatchContains))
        item->setHidden(false);
}

void PageUserManage::hideEvent(QHideEvent* event)
{
    // An account with ID 0 was never stored, so it must not stay in the list when the page is
    // left.
    IVMSDataUSR* record = CurrentRecord();
    if (record && record->GetID() == 0)
        DropNewAccount(m_ui->listWidgetUser->currentItem());
    QWidget::hideEvent(event);
}

void PageUserManage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        return;
    }
    QWidget::changeEvent(event);
}

void PageUserManage::on_btnModifyPassword_clicked()
{
    IVMSDataUSR* record = CurrentRecord();
    if (!record)
        return;
    ModifyPassword dialog(this);
    dialog.SetServerHandle(GetServer());
    // The check of the old password is switched on only when users change their own; for another
    // account it is switched off.
    dialog.SetVerifyOldPassword(record->GetName() == m_loginName);
    dialog.SetUser(record);
    dialog.SetDefaultButton(3);
    dialog.exec(ZODUD::ShowModalWindow);
    if (dialog.getErrorCode() < 0)
        NotifyFail(record->GetName(), "K0078_ModifyPasswordFailed", dialog.getErrorCode());
}

void PageUserManage::StoreRemove(const QString& name)
{
    // Stops after the first match, because DelAt changes the count and the positions the loop
    // depends on.
    for (int i = 0; i < m_accounts->GetCount(); ++i) {
        if (static_cast<IVMSDataUSR*>(m_accounts->At(i))->GetName() == name) {
            m_accounts->DelAt(i);
            return;
        }
    }
}

void PageUserManage::StoreReplace(IVMSData* previous, IVMSData* record)
{
    for (int i = 0; i < m_accounts->GetCount(); ++i) {
        // Matched by ID because a change may have altered the name. An account the store does not
        // hold yet is added instead.
        if (m_accounts->At(i)->GetID() == previous->GetID()) {
            m_accounts->Set(i, record);
            return;
        }
    }
    m_accounts->Add(record);
}

void PageUserManage::OnAccountDataChanged(int operation, IVMSData* data, IVMSData* previousData)
{
    // Group and device rows go to their trees.
    if (!data || data->GetObjectID() != VMS_OBJ_USR) {
        OnTreeDataChanged(operation, data, previousData);
        return;
    }
    auto* record = static_cast<IVMSDataUSR*>(data);
    auto* previous = dynamic_cast<IVMSDataUSR*>(previousData);
    QListWidget* list = m_ui->listWidgetUser;
    // Keeps the count at one reference per item, as AddListItem does: the old record's goes and
    // the new one's is taken. The text is renewed with it, since a change may include the name.
    const auto setRecord = [this](QListWidgetItem* item, IVMSDataUSR* fresh) {
        if (IVMSDataUSR* old = ItemRecord(item))
            old->Release();
        fresh->AddRef();
        item->setData(Qt::UserRole, QVariant::fromValue<void*>(fresh));
        item->setText(fresh->GetName());
    };
    switch (operation) {
    case VMS_NOTIFY_ADD: {
        // An entry of the same name is removed first, so a repeated notice leaves no duplicate.
        // The store is updated before the rank test below, because the name check on saving must
        // also know accounts that are not listed.
        StoreRemove(record->GetName());
        m_accounts->Add(record);
        // Accounts of the same or a higher rank stay out of the list, as at loading.
        if (!UserPageRules::MayList(m_loginType, m_loginName, AccountOf(record)))
            return;
        const bool typing = IsNewAccountMode();
        QListWidgetItem* item = FindItem(record->GetName());
        // The account being typed is not the one stored elsewhere, even under the same name.
        if (!item || (typing && item == list->currentItem()))
            item = AddListItem(record);
        else
            setRecord(item, record);
        // A new account being typed stays in front: another account's arrival must not discard it.
        if (typing)
            break;
        {
            const QSignalBlocker block(m_ui->comboBoxUserType);
            m_ui->comboBoxUserType->setEnabled(false);
        }
        m_pending.reset();
        list->setCurrentItem(item);
        ShowAccount(false);
        break;
    }
    case VMS_NOTIFY_DELETE: {
        StoreRemove(record->GetName());
        QListWidgetItem* item = FindItem(record->GetName());
        if (!item)
            return;
        const bool typing = IsNewAccountMode();
        // The account being typed is not stored yet, so no deletion elsewhere can be its own.
        if (typing && item == list->currentItem())
            return;
        // Noted before the item goes, since Qt moves the selection to a neighbour when the current
        // item is taken. The first row is then chosen instead of that neighbour.
        const bool current = item == list->currentItem();
        if (IVMSDataUSR* held = ItemRecord(item))
            held->Release();
        delete list->takeItem(list->row(item));
        // A new account being typed stays in front, as on add and modify notices: showing another account
        // would clear what was typed and leave Save and Delete on an account of ID 0.
        if (typing)
            break;
        if (current || list->currentRow() < 0)
            list->setCurrentRow(0);
        ShowAccount(false);
        break;
    }
    case VMS_NOTIFY_MODIFY: {
        // The former state is needed twice: its ID finds the entry in the store and its name finds
        // the list item.
        if (!previous)
            return;
        StoreReplace(previous, record);
        // The item still carries the old name. If "anna" became "eva", the search for "anna" finds
        // it and setRecord relabels it "eva".
        QListWidgetItem* item = FindItem(previous->GetName());
        if (!item || !UserPageRules::MayList(m_loginType, m_loginName, AccountOf(record)))
            return;
        setRecord(item, record);
        // A new account being typed stays in front: another account's change must not discard it.
        if (!IsNewAccountMode()) {
            list->setCurrentItem(item);
            ShowAccount(false);
        }
        // The application holds its own record of the current user. When the changed account has
        // that user's name, the new record is passed on so the two do not drift apart.
        if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp()) {
            IVMSDataUSR* current = app->GetCurrentUser();
            if (current && current->GetName() == record->GetName())
                app->UpdateCurrentUser(record);
        }
        break;
    }
    default:
        break;
    }
}
