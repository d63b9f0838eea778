// Accounts: the first administrator, log-in, password changes; passwords only as salted hashes.
#include "ServerFixture.h"

#include "support/SessionLogs.h"
#include "support/WallClockFrom.h"

#include "CPasswordHasher.h"
#include "DUVIdoror/JXCPasswordCheck.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/JXClock.h"
#include "LoginBackOff.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("Operator-Chosen-7");
} // namespace

using AccountTest = ServerFixture;

TEST_F(AccountTest, FirstStartCreatesTheAdministratorThenLogsIn)
{
    EXPECT_EQ(JXCGetUserCount(m_server), 0);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, QString()), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCCreateAdministrator(m_server, kAdmin, QString()), JXC_ERR_PASSWORD_EMPTY);
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    EXPECT_EQ(JXCGetUserCount(m_server), 1);
    EXPECT_EQ(JXCCreateAdministrator(m_server, QStringLiteral("other"), kAdminPassword), JXC_ERR_USER_EXISTS);

    IVMSData* record = nullptr;
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword, &record), JXC_OK);
    RefPtr<IVMSData> user(record);
    ASSERT_TRUE(user);
    auto* account = static_cast<IVMSDataUSR*>(user.get());
    EXPECT_EQ(account->GetName(), kAdmin);
    EXPECT_EQ(account->GetType(), int(USER_TYPE_SUPER));
    EXPECT_TRUE(account->HaveAuthority(UA_AccountManager));
    EXPECT_EQ(JXCGetLoginUserID(m_server), account->GetID());
    EXPECT_EQ(JXCUserLogout(m_server, kAdmin), JXC_OK);
    EXPECT_EQ(JXCGetLoginUserID(m_server), 0u);
    EXPECT_EQ(JXCUserLogout(m_server, kAdmin), JXC_ERR_NOT_LOGGED_IN);
}

TEST_F(AccountTest, WrongNameOrPasswordGiveTheSameCode)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, QStringLiteral("wrong")), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("nobody"), kAdminPassword), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("Admin"), kAdminPassword), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCGetLoginUserID(m_server), 0u);
}

// Each derivation is the slow part of a log-in: a log-in runs exactly one, the first of the process as well,
// and a missing account costs the same one as a wrong password.
TEST_F(AccountTest, ALogInDerivesThePasswordOnce)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    const struct
    {
        const char* name;
        const char* password;
        int result;
    } cases[] = {
        {"admin", "Operator-Chosen-7", JXC_OK},
        {"admin", "wrong", JXC_ERR_LOGIN_FAILED},
        {"nobody", "Operator-Chosen-7", JXC_ERR_LOGIN_FAILED},
    };
    for (const auto& c : cases) {
        const long before = CPasswordHasher::Derivations();
        EXPECT_EQ(JXCUserLogin(m_server, QLatin1String(c.name), QLatin1String(c.password)), c.result)
            << c.name;
        EXPECT_EQ(CPasswordHasher::Derivations() - before, 1) << c.name << " " << c.password;
        JXCUserLogout(m_server, kAdmin);
    }
}

TEST_F(AccountTest, PasswordIsNeverStoredOrHandedOutInClear)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    RefPtr<IVMSList> users(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetUserList(m_server, users.get(), 0), 1);
    EXPECT_FALSE(users->At(0)->ToJsonString().contains(kAdminPassword.toUtf8()));
    CloseServer();

    const QByteArray bytes = FolderBytes();
    EXPECT_TRUE(bytes.contains(kAdmin.toUtf8()));
    EXPECT_FALSE(bytes.contains(kAdminPassword.toUtf8()));
    EXPECT_FALSE(bytes.contains(kAdminPassword.toUtf8().toBase64()));
    // And it still logs in after a restart: the hash is kept.
    ASSERT_EQ(Reopen(), JXC_OK);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
}

TEST_F(AccountTest, PasswordChangeChecksTheOldPasswordAtTheServer)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
    m_notices.WaitFor(1);
    m_notices.Take();
    const QString fresh = QStringLiteral("Fresh-Password-9");

    EXPECT_EQ(JXCModifyPassword(m_server, kAdmin, QStringLiteral("wrong"), fresh), JXC_ERR_LOGIN_FAILED);
    ASSERT_EQ(JXCModifyPassword(m_server, kAdmin, kAdminPassword, fresh), JXC_OK);
    // The logged-in user's record changed: a modify and the user notice.
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, VMSMakeNotifyCode(VMS_CAT_USER, VMS_NOTIFY_MODIFY));
    EXPECT_EQ(notices[1].code, uint32_t(VMS_NOTICE_USER_UPDATED));

    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, fresh), JXC_OK);
}

TEST_F(AccountTest, AnotherAccountsPasswordIsSetByAHigherRankOnly)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    RefPtr<IVMSDataUSR> operatorUser(IVMSDataUSR::CreateObject());
    operatorUser->SetName(QStringLiteral("operator"));
    operatorUser->SetType(USER_TYPE_OPERATOR);
    EXPECT_EQ(JXCAddUser(m_server, operatorUser.get()), JXC_ERR_PASSWORD_EMPTY);
    operatorUser->SetPwd(QStringLiteral("first-pw"));
    ASSERT_EQ(JXCAddUser(m_server, operatorUser.get()), JXC_OK);
    EXPECT_EQ(JXCAddUser(m_server, operatorUser.get()), JXC_ERR_GENERIC);

    // Nobody logged in: refused.
    operatorUser->SetPwd(QStringLiteral("second-pw"));
    EXPECT_EQ(JXCModifyUser(m_server, operatorUser.get()), JXC_ERR_ACCESS_DENIED);
    // The operator may not set his own password without the old one.
    ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("operator"), QStringLiteral("first-pw")), JXC_OK);
    EXPECT_EQ(JXCModifyUser(m_server, operatorUser.get()), JXC_ERR_OLD_PASSWORD_REQUIRED);
    // The super account may.
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
    EXPECT_EQ(JXCModifyUser(m_server, operatorUser.get()), JXC_OK);
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("operator"), QStringLiteral("second-pw")), JXC_OK);
}

namespace {
int64_t g_wallNow = 1700000000000;
using FakeWallClock = WallClockFrom<&g_wallNow>;
} // namespace

TEST_F(AccountTest, RepeatedFailuresMakeTheAccountWaitAlsoAfterARestart)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    RefPtr<IVMSDataUSR> operatorUser(IVMSDataUSR::CreateObject());
    operatorUser->SetName(QStringLiteral("operator"));
    operatorUser->SetType(USER_TYPE_OPERATOR);
    operatorUser->SetPwd(QStringLiteral("operator-pw"));
    ASSERT_EQ(JXCAddUser(m_server, operatorUser.get()), JXC_OK);
    const FakeWallClock clock;

    // Three failures, by log-in and by the old password of a change alike; then even the right password
    // is answered with the wait, without being tried.
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, QStringLiteral("guess-1")), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCModifyPassword(m_server, kAdmin, QStringLiteral("guess-2"), QStringLiteral("New-Pass-1")),
              JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, QStringLiteral("guess-3")), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_WAIT);
    // Other accounts do not wait; names that are no account wait the same way.
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("operator"), QStringLiteral("operator-pw")), JXC_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("nobody"), kAdminPassword), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("nobody"), kAdminPassword), JXC_ERR_LOGIN_WAIT);

    // A restart keeps the wait of the account.
    ASSERT_EQ(Reopen(), JXC_OK);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_WAIT);
    g_wallNow += 1999;
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_WAIT);
    // One more failure after the wait doubles it.
    g_wallNow += 1;
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, QStringLiteral("guess-4")), JXC_ERR_LOGIN_FAILED);
    g_wallNow += 3999;
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_WAIT);
    g_wallNow += 1;
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);

    // A success forgets the failures, also in the store.
    ASSERT_EQ(Reopen(), JXC_OK);
    for (int i = 0; i < LoginBackOff::kFreeAttempts - 1; ++i)
        EXPECT_EQ(JXCUserLogin(m_server, kAdmin, QStringLiteral("guess")), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
}

// The exit confirmation asks the server for the password of the operator at the screen: no session is
// started or changed and no log-in is recorded, but guesses still meet the wait.
TEST_F(AccountTest, AVerifiedPasswordStartsNoSessionAndRecordsNoLogIn)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    IVMSData* record = nullptr;
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword, &record), JXC_OK);
    const RefPtr<IVMSData> user(record);
    ASSERT_EQ(StoredSessionLogs(m_server, LOG_OP_LOGIN), 1);

    const long before = CPasswordHasher::Derivations();
    EXPECT_EQ(JXCVerifyPassword(m_server, kAdmin, kAdminPassword), JXC_OK);
    EXPECT_EQ(CPasswordHasher::Derivations() - before, 1);
    EXPECT_EQ(JXCVerifyPassword(m_server, kAdmin, QStringLiteral("wrong")), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCVerifyPassword(m_server, QStringLiteral("nobody"), kAdminPassword), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCGetLoginUserID(m_server), user->GetID());
    EXPECT_EQ(StoredSessionLogs(m_server, LOG_OP_LOGIN), 1);

    const FakeWallClock clock;
    for (int i = 1; i < LoginBackOff::kFreeAttempts; ++i)
        EXPECT_EQ(JXCVerifyPassword(m_server, kAdmin, QStringLiteral("guess")), JXC_ERR_LOGIN_FAILED);
    EXPECT_EQ(JXCVerifyPassword(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_WAIT);
    EXPECT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_ERR_LOGIN_WAIT);
}
