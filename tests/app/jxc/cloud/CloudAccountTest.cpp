// The account manager and its log-in form against the cloud simulator: a new account verified (good, wrong
// password, locked), accounts logged in at start, and the form's boxes.
#include "CloudFixture.h"

#include "cloud/devices/CloudDeviceModels.h"
#include "cloud/account/AddCloudDlg.h"
#include "cloud/account/CloudAccoundModel.h"
#include "cloud/account/CloudAccountManager.h"
#include "cloud/devices/CloudDeviceDetails.h"
#include "cloud/rules/CloudAccountRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSCloudChange.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/VMSDelegate.h"

#include "support/WidgetClicks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace {
CloudAccountManager::Switches Switches(bool autoLogin = true)
{
    CloudAccountManager::Switches switches;
    switches.autoLogin = autoLogin;
    switches.savePassword = true;
    switches.webAddress = QStringLiteral("https://cloud.example/register");
    return switches;
}

IVMSDataCloud* Row(CloudAccountManager& manager, const QString& user)
{
    CloudAccoundModel* model = manager.GetModel();
    for (int row = 0; row < model->GetRowCount(); ++row) {
        auto* account = dynamic_cast<IVMSDataCloud*>(model->GetRowData(row));
        if (account && account->GetUser() == user)
            return account;
    }
    return nullptr;
}

// Clicks a row's action icon of the account table where the delegate paints it.
void ClickRowAction(QTableView* table, int row, int column, int action)
{
    const QModelIndex index = table->model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    option.state |= QStyle::State_MouseOver;
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    ASSERT_TRUE(delegate);
    const QList<VMSDelegate::ActionSlot> icons = delegate->ActionRects(option, index);
    ASSERT_GT(icons.size(), action);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.at(action).rect.center());
}

int RowState(CloudAccountManager& manager, const QString& user)
{
    IVMSDataCloud* account = Row(manager, user);
    return account ? account->GetStatus() : -1;
}
} // namespace

class CloudAccountTest : public CloudFixture
{
protected:
    // Adds an account through the add button's form, as the operator types it.
    void AddByForm(CloudAccountManager& manager, const QString& user, const QString& password)
    {
        WhenShown<AddCloudDlg>([user, password](AddCloudDlg* form) {
            QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("edtusr")), user);
            QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("edtpwd")), password);
            WidgetClicks::ClickCenter(form->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
        });
        WidgetClicks::ClickCenter(manager.findChild<QPushButton*>(QStringLiteral("btnadd")));
    }

    static void Show(CloudAccountManager& manager)
    {
        manager.resize(800, 480);
        manager.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    }
};

TEST_F(CloudAccountTest, ANewAccountIsVerifiedGoodWrongAndLocked)
{
    StartCloud();
    CloudAccountManager manager(Switches(), nullptr);
    manager.SetServer(m_server);
    Show(manager);
    Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.IsReady(); }, kWaitMs));

    AddByForm(manager, kAlice, kAlicePwd);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RowState(manager, kAlice) == CloudAccountRules::kStateLoggedIn; }, kWaitMs))
        << Notices().join(QLatin1Char('\n')).toStdString();
    // The store keeps the account enabled, its state, and the change request with its password.
    IVMSDataCloud* alice = Row(manager, kAlice);
    ASSERT_TRUE(alice);
    EXPECT_TRUE(alice->IsEnabled());
    EXPECT_EQ(alice->GetType(), 1);
    RefPtr<IVMSDataCloud> stored = StoredAccount(alice->GetID());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStatus(), CloudAccountRules::kStateLoggedIn);
    EXPECT_EQ(stored->GetPwd(), kAlicePwd);
    EXPECT_EQ(manager.GetModel()->GetColumnData(alice, CloudAccoundModel::kColumnState).toString(),
              QStringLiteral("Logged in"));

    // A wrong password: the account stays disabled, its password is not kept, the notice counts down.
    AddByForm(manager, kDave, QStringLiteral("wrong"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RowState(manager, kDave) == CloudAccountRules::kStateWrongPassword; }, kWaitMs));
    IVMSDataCloud* dave = Row(manager, kDave);
    EXPECT_FALSE(dave->IsEnabled());
    EXPECT_TRUE(StoredAccount(dave->GetID())->GetPwd().isEmpty());
    EXPECT_TRUE(Notices().contains(
        QStringLiteral("Failed: Wrong password for dave: 2 attempts left before the account locks.")))
        << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Notices().join(QLatin1Char('\n')).contains(kAlicePwd));

    // Enabling it again with wrong passwords until the cloud locks it.
    const int daveRow = manager.GetModel()->FindDataByID(dave->GetID());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int before = Notices().size();
        WhenShown<AddCloudDlg>([](AddCloudDlg* form) {
            auto* password = form->findChild<QLineEdit*>(QStringLiteral("edtpwd"));
            password->clear();
            QTest::keyClicks(password, QStringLiteral("still wrong"));
            WidgetClicks::ClickCenter(form->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
        });
        // the row's enable switch, where it is painted
        ClickRowAction(manager.GetTable(), daveRow, CloudAccoundModel::kColumnEnable, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Notices().size() > before; }, kWaitMs));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return RowState(manager, kDave) == CloudAccountRules::kStateLocked; }, kWaitMs))
        << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        Notices().contains(QStringLiteral("Failed: Account dave is locked: try again in 10 minutes.")))
        << Notices().join(QLatin1Char('\n')).toStdString();

    // An empty user name creates nothing.
    const int rows = manager.GetModel()->GetRowCount();
    AddByForm(manager, QString(), QStringLiteral("x"));
    EXPECT_EQ(manager.GetModel()->GetRowCount(), rows);
    EXPECT_TRUE(Notices().last().startsWith(QStringLiteral("Failed: "))) << Notices().last().toStdString();
}

TEST_F(CloudAccountTest, StoredAccountsLogInAtStartOnThreadsOfTheirOwn)
{
    StartCloud();
    const uint32_t alice = StoreAccount(kAlice, kAlicePwd, true, true, CloudAccountRules::kStateLoggedIn);
    StoreAccount(kAlice, QStringLiteral("a second record"), true, true, CloudAccountRules::kStateLoggedIn);
    const uint32_t bob = StoreAccount(kBob, kBobPwd, true, false, CloudAccountRules::kStateLoggedIn);
    const uint32_t dave =
        StoreAccount(kDave, QStringLiteral("changed"), true, true, CloudAccountRules::kStateDisabled);
    // The switches of the test, not of the program folder's customisation.
    CloudAccountManager automatic(Switches(true), nullptr);
    automatic.SetServer(m_server);
    QSignalSpy enabled(&automatic, &CloudAccountManager::SignalEnable);
    Sync();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return automatic.IsReady() && automatic.RunningLogins() == 0; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled.count() >= 2; }, kWaitMs));
    EXPECT_FALSE(enabled.first().at(0).toBool()) << "add and delete go away while the log-ins run";
    EXPECT_TRUE(enabled.last().at(0).toBool());

    // One row per user name; the first record of a name is the one logged in.
    EXPECT_EQ(automatic.GetModel()->GetRowCount(), 3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return StoredAccount(alice)->GetStatus() == CloudAccountRules::kStateLoggedIn &&
                   StoredAccount(dave)->GetStatus() == CloudAccountRules::kStatePasswordChanged;
        },
        kWaitMs));
    EXPECT_TRUE(Row(automatic, kAlice)->IsEnabled());
    // With the switch on, a failed automatic log-in leaves the stored account enabled for the next start;
    // the row follows the change record once the server echoes the update. Bob never asked for a log-in.
    EXPECT_TRUE(StoredAccount(dave)->IsEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Row(automatic, kDave)->IsEnabled(); }, kWaitMs));
    EXPECT_FALSE(Row(automatic, kBob)->IsEnabled());
    EXPECT_EQ(StoredAccount(bob)->GetStatus(), CloudAccountRules::kStateLoggedIn)
        << "not logged in, not touched";
    EXPECT_TRUE(Row(automatic, kDave)->GetPwdChanged());
}

TEST_F(CloudAccountTest, RegisterOpensOnlyAWebPageThroughTheOpener)
{
    QList<QUrl> opened;
    DesktopOpener::SetHandler([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    CloudAccountManager::Switches switches = Switches();
    CloudAccountManager manager(switches, nullptr);
    manager.findChild<QPushButton*>(QStringLiteral("btnregister"))->click();
    switches.webAddress = QStringLiteral("file:///etc/passwd");
    CloudAccountManager local(switches, nullptr);
    local.findChild<QPushButton*>(QStringLiteral("btnregister"))->click();
    switches.webAddress.clear();
    CloudAccountManager none(switches, nullptr);
    none.findChild<QPushButton*>(QStringLiteral("btnregister"))->click();
    // an address typed with a blank is read as a browser would read it
    switches.webAddress = QStringLiteral("https://cloud.example/sign up");
    CloudAccountManager blank(switches, nullptr);
    blank.findChild<QPushButton*>(QStringLiteral("btnregister"))->click();
    DesktopOpener::SetHandler(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://cloud.example/register")));
    EXPECT_EQ(opened.last().toString(QUrl::FullyEncoded), QStringLiteral("https://cloud.example/sign%20up"));
}

TEST(AddCloudDlgTest, TheBoxesFollowTheSwitchesAndEachOther)
{
    struct Case
    {
        bool autoSwitch;
        bool saveSwitch;
        bool autoLogin;
        bool savePassword;
        bool autoAfter;
        bool saveAfter;
    };
    const Case cases[] = {
        {true, true, true, false, false, false}, {true, true, false, true, false, true},
        {true, true, true, true, true, true},    {false, false, true, true, false, false},
        {true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        AddCloudDlg form(QStringLiteral("alice"), QStringLiteral("pw"), c.autoLogin, c.savePassword, nullptr,
                         c.autoSwitch, c.saveSwitch);
        EXPECT_EQ(form.IsAutoLoginChecked(), c.autoAfter)
            << c.autoLogin << c.savePassword << c.autoSwitch << c.saveSwitch;
        EXPECT_EQ(form.IsSavePasswordChecked(), c.saveAfter)
            << c.autoLogin << c.savePassword << c.autoSwitch << c.saveSwitch;
        EXPECT_FALSE(form.findChild<QLineEdit*>(QStringLiteral("edtusr"))->isEnabled());
        EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isHidden());
    }

    // The add form: unchecking the enable box empties the password, checking it again does not bring it back.
    AddCloudDlg add(nullptr, true, true);
    auto* password = add.findChild<QLineEdit*>(QStringLiteral("edtpwd"));
    auto* enable = add.findChild<QCheckBox*>(QStringLiteral("checkBox"));
    password->setText(QStringLiteral("secret"));
    EXPECT_TRUE(add.IsEnableChecked());
    enable->click();
    EXPECT_FALSE(password->isEnabled());
    EXPECT_TRUE(password->text().isEmpty());
    enable->click();
    EXPECT_TRUE(password->isEnabled());
    EXPECT_TRUE(add.GetPassword().isEmpty());
    // Auto-login cannot stay on without save-password while that box shows.
    add.findChild<QCheckBox*>(QStringLiteral("checkBox_Save"))->setChecked(false);
    EXPECT_FALSE(add.IsAutoLoginChecked());
    add.findChild<QCheckBox*>(QStringLiteral("checkBox_AutoLogin"))->setChecked(true);
    EXPECT_TRUE(add.IsSavePasswordChecked());
}

TEST_F(CloudAccountTest, TwoDeviceListsLoadingAtOnceEachAnswerForItsOwnAccount)
{
    StartCloud(kAlice);
    StoreAccount(kAlice, kAlicePwd, true, true, CloudAccountRules::kStateLoggedIn, 2);
    StoreAccount(kBob, kBobPwd, true, true, CloudAccountRules::kStateLoggedIn, 2);
    CloudAccountManager manager(Switches(true), nullptr);
    manager.SetServer(m_server);
    manager.resize(800, 480);
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.IsReady() && manager.RunningLogins() == 0; }, kWaitMs));
    const int aliceRow = manager.GetModel()->FindDataByID(Row(manager, kAlice)->GetID());
    const int bobRow = manager.GetModel()->FindDataByID(Row(manager, kBob)->GetID());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(manager, kBob)->IsEnabled(); }, kWaitMs));

    // Alice's devices in the details dialog.
    CloudDeviceDetails* details = manager.GetDetails();
    ClickRowAction(manager.GetTable(), aliceRow, CloudAccoundModel::kColumnActions, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->isVisible(); }, kWaitMs))
        << Notices().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ZODUD::BusyLoading::IsBusy(&manager); }, kWaitMs));

    // The details' refresh and bob's devices asked for together: two loads run at once, and each answer
    // shows its own account's devices; neither is taken for a failure.
    const int notices = Notices().size();
    WidgetClicks::ClickCenter(details->findChild<QPushButton*>(QStringLiteral("refreshBtn")));
    ClickRowAction(manager.GetTable(), bobRow, CloudAccoundModel::kColumnActions, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !ZODUD::BusyLoading::IsBusy(&manager) && !ZODUD::BusyLoading::IsBusy(details); },
        kWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices().size(), notices) << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(details->isVisible());
    // whichever answer came last, the dialog shows an account with that account's own devices: alice's
    // yard camera under alice, nothing under bob
    ASSERT_TRUE(details->GetAccount());
    const QString shown = details->GetAccount()->GetUser();
    ASSERT_TRUE(shown == kAlice || shown == kBob) << shown.toStdString();
    EXPECT_EQ(details->OwnModel()->GetRowCount(), shown == kAlice ? 1 : 0) << shown.toStdString();
    // bob's devices asked for alone: bob's, with none of alice's
    ClickRowAction(manager.GetTable(), bobRow, CloudAccoundModel::kColumnActions, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !ZODUD::BusyLoading::IsBusy(&manager) && details->GetAccount() &&
                   details->GetAccount()->GetUser() == kBob;
        },
        kWaitMs));
    EXPECT_EQ(details->OwnModel()->GetRowCount(), 0);
}
