// The server's log: what it records by itself, which records a search selects, who may clear it, and the
// rank rules of account writes.
#include "LogAudit.h"
#include "ServerFixture.h"

#include "Dovrel/IVMSCmdLOG.h"
#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSLogCodes.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/JXClock.h"

#include <QDateTime>

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kAdminPassword = QStringLiteral("Operator-Chosen-7");
constexpr int64_t kDay = 24LL * 3600 * 1000;

int64_t g_now = 0;
int64_t FakeWall()
{
    return g_now;
}

class LogStoreTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        g_now = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC).toMSecsSinceEpoch();
        JXSetWallSource(&FakeWall);
        ServerFixture::SetUp();
    }
    void TearDown() override
    {
        ServerFixture::TearDown();
        JXSetWallSource(nullptr);
    }

    RefPtr<IVMSDataUSR> AddAccount(const QString& name, int type, std::initializer_list<int> rights = {})
    {
        RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
        user->SetName(name);
        user->SetType(type);
        for (int right : rights)
            user->SetAuthority(right, true);
        user->SetPwd(name + QStringLiteral("-pw"));
        EXPECT_EQ(JXCAddUser(m_server, user.get()), JXC_OK) << name.toStdString();
        user->SetPwd(QString());
        return user;
    }

    std::vector<RefPtr<IVMSDataLOG>> Search(int64_t start, int64_t end, uint32_t mask)
    {
        RefPtr<IVMSCmdLOG> command(IVMSCmdLOG::CreateObject());
        command->GetValue().start.SetTicks(start);
        command->GetValue().end.SetTicks(end);
        command->GetValue().classMask = mask;
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        const int count = JXCSearchLog(m_server, command.get(), list.get());
        EXPECT_EQ(count, list->GetCount());
        std::vector<RefPtr<IVMSDataLOG>> found;
        for (int i = 0; i < list->GetCount(); ++i)
            found.push_back(RefPtr<IVMSDataLOG>::Share(static_cast<IVMSDataLOG*>(list->At(i))));
        return found;
    }

    std::vector<RefPtr<IVMSDataLOG>> All() { return Search(0, g_now + kDay, 3); }
};
} // namespace

TEST_F(LogStoreTest, LogInsChangesAndLogOutsAreRecordedWithTheUser)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
    g_now += 1000;
    const uint32_t device = AddDevice(1);
    ASSERT_NE(device, 0u);
    AddAccount(QStringLiteral("watcher"), USER_TYPE_OPERATOR, {UA_MainView});
    ASSERT_EQ(JXCUserLogout(m_server, kAdmin), JXC_OK);
    ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("watcher"), QStringLiteral("watcher-pw")), JXC_OK);

    struct Expected
    {
        int logClass;
        int module;
        int operation;
        const char* user;
        const char* devName;
        const char* objName;
    };
    // The administrator made at the first start is recorded with no user: nobody was logged in.
    const Expected expected[] = {
        {IVMSDataLOG::LOG_OPERATION, LOG_MODULE_ACCOUNT, LOG_OP_ADD, "", "", "admin"},
        {IVMSDataLOG::LOG_SYSTEM, LOG_MODULE_SESSION, LOG_OP_LOGIN, "admin", "", ""},
        {IVMSDataLOG::LOG_OPERATION, LOG_MODULE_DEVICE, LOG_OP_ADD, "admin", "Device 1", ""},
        {IVMSDataLOG::LOG_OPERATION, LOG_MODULE_ACCOUNT, LOG_OP_ADD, "admin", "", "watcher"},
        {IVMSDataLOG::LOG_SYSTEM, LOG_MODULE_SESSION, LOG_OP_LOGOUT, "admin", "", ""},
        {IVMSDataLOG::LOG_SYSTEM, LOG_MODULE_SESSION, LOG_OP_LOGIN, "watcher", "", ""},
    };
    const auto logs = All();
    ASSERT_EQ(logs.size(), std::size(expected));
    for (size_t i = 0; i < logs.size(); ++i) {
        SCOPED_TRACE(i);
        // the block is packed: its numbers are read as copies, never bound by reference
        const IVMSDataLOG::tag_LOGITEM& item = logs[i]->GetValue();
        EXPECT_EQ(int{item.logClass}, expected[i].logClass);
        EXPECT_EQ(int{item.module}, expected[i].module);
        EXPECT_EQ(int{item.operation}, expected[i].operation);
        EXPECT_EQ(logs[i]->GetUser(), QString::fromUtf8(expected[i].user));
        EXPECT_EQ(logs[i]->GetDevName(), QString::fromUtf8(expected[i].devName));
        EXPECT_EQ(logs[i]->GetObjName(), QString::fromUtf8(expected[i].objName));
        EXPECT_EQ(int{item.detail}, -1);
    }
    EXPECT_EQ(LogAudit::UnpackTime(logs[0]->GetValue().time), g_now - 1000);
    EXPECT_EQ(LogAudit::UnpackTime(logs[2]->GetValue().time), g_now);

    // Kept across a restart, and never a password.
    CloseServer();
    EXPECT_FALSE(FolderBytes().contains("watcher-pw"));
    ASSERT_EQ(Reopen(), JXC_OK);
    EXPECT_EQ(All().size(), std::size(expected));
}

TEST_F(LogStoreTest, SearchHonoursTheTimeRangeToTheSecondAndTheClassMask)
{
    const int64_t t0 = g_now;
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK); // operation log at t0
    g_now = t0 + 10000;
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK); // system log at t0 + 10 s

    const struct
    {
        int64_t start;
        int64_t end;
        uint32_t mask;
        size_t found;
    } cases[] = {
        {t0, t0 + 10000, 3, 2},
        {t0, t0 + 10000, IVMSCmdLOG::kClassSystem, 1},
        {t0, t0 + 10000, IVMSCmdLOG::kClassOperation, 1},
        {t0, t0 + 10000, 0, 0},
        {t0 + 1, t0 + 10000, 3, 2},     // the same second as the first record
        {t0 + 1000, t0 + 10000, 3, 1},  // one second later
        {t0 + 10000, t0 + 10000, 3, 1}, // start equal to end
        {t0 - kDay, t0 + 9999, 3, 1},   // ends the second before the log-in's
        {t0 - kDay, t0 + 10999, 3, 2},  // ends within the log-in's second
        {t0 - kDay, t0 - 1000, 3, 0},
        {t0 + 10000, t0, 3, 0}, // reversed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start - t0 << ".." << c.end - t0 << " mask " << c.mask);
        EXPECT_EQ(Search(c.start, c.end, c.mask).size(), c.found);
    }
}

TEST_F(LogStoreTest, TheLogIsAppendOnlyAndClearedOnlyWithTheLogRightLeavingWhoClearedIt)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
    AddAccount(QStringLiteral("boss"), USER_TYPE_ADMIN, {UA_AccountManager, UA_DeviceManager});
    auto logs = All();
    ASSERT_GE(logs.size(), 3u);

    // Neither changed nor deleted one by one.
    EXPECT_EQ(JXCUpdateData(m_server, VMS_CAT_LOG, logs[0].get()), JXC_ERR_ACCESS_DENIED);
    EXPECT_EQ(JXCDeleteDataBatch(m_server, VMS_CAT_LOG, VMS_OBJ_LOG, {logs[0]->GetID()}),
              JXC_ERR_ACCESS_DENIED);
    // A record written by the client gets the time when it has none.
    RefPtr<IVMSDataLOG> mail(IVMSDataLOG::CreateObject());
    mail->SetClass(IVMSDataLOG::LOG_OPERATION);
    mail->SetModule(LOG_MODULE_ALARM);
    mail->SetOperation(LOG_OP_EMAIL_SENT);
    ASSERT_EQ(JXCWriteLog(m_server, mail.get()), JXC_OK);
    logs = All();
    EXPECT_EQ(LogAudit::UnpackTime(logs.back()->GetValue().time), g_now);

    // An administrator without the log right may not clear it.
    ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("boss"), QStringLiteral("boss-pw")), JXC_OK);
    RefPtr<IVMSCmdLOG> clear(IVMSCmdLOG::CreateObject());
    clear->GetValue().kind = IVMSCmdLOG::CMD_CLEAR;
    EXPECT_EQ(JXCClearLog(m_server, clear.get()), JXC_ERR_ACCESS_DENIED);
    EXPECT_EQ(All().size(), logs.size() + 1); // the boss's log-in

    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
    ASSERT_EQ(JXCClearLog(m_server, clear.get()), JXC_OK);
    logs = All();
    ASSERT_EQ(logs.size(), 1u);
    // the block is packed: its fields are read into aligned values before anything binds to them
    const int32_t module = logs[0]->GetValue().module;
    const int32_t operation = logs[0]->GetValue().operation;
    EXPECT_EQ(module, LOG_MODULE_LOG);
    EXPECT_EQ(operation, LOG_OP_CLEAR);
    EXPECT_EQ(logs[0]->GetUser(), kAdmin);
}

TEST_F(LogStoreTest, AccountWritesFollowTheRankOfTheLoggedInUser)
{
    ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kAdminPassword), JXC_OK);
    ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kAdminPassword), JXC_OK);
    RefPtr<IVMSDataUSR> boss = AddAccount(QStringLiteral("boss"), USER_TYPE_ADMIN, {UA_AccountManager});
    RefPtr<IVMSDataUSR> clerk = AddAccount(QStringLiteral("clerk"), USER_TYPE_ADMIN, {});
    RefPtr<IVMSDataUSR> watcher = AddAccount(QStringLiteral("watcher"), USER_TYPE_OPERATOR, {UA_MainView});

    // The super account may not make a second super account.
    RefPtr<IVMSDataUSR> second(IVMSDataUSR::CreateObject());
    second->SetName(QStringLiteral("second"));
    second->SetType(USER_TYPE_SUPER);
    second->SetPwd(QStringLiteral("second-pw"));
    EXPECT_EQ(JXCAddUser(m_server, second.get()), JXC_ERR_ACCESS_DENIED);

    // An administrator manages operators only, and not his own rights.
    ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("boss"), QStringLiteral("boss-pw")), JXC_OK);
    watcher->SetAuthority(UA_Playback, true);
    EXPECT_EQ(JXCModifyUser(m_server, watcher.get()), JXC_OK);
    clerk->SetAuthority(UA_Playback, true);
    EXPECT_EQ(JXCModifyUser(m_server, clerk.get()), JXC_ERR_ACCESS_DENIED);
    second->SetType(USER_TYPE_ADMIN);
    EXPECT_EQ(JXCAddUser(m_server, second.get()), JXC_ERR_ACCESS_DENIED);
    boss->SetAuthority(UA_LogSearch, true);
    EXPECT_EQ(JXCModifyUser(m_server, boss.get()), JXC_ERR_ACCESS_DENIED);
    watcher->SetType(USER_TYPE_ADMIN);
    EXPECT_EQ(JXCModifyUser(m_server, watcher.get()), JXC_ERR_ACCESS_DENIED);
    EXPECT_LT(JXCDeleteUser(m_server, clerk->GetID()), 0);
    EXPECT_GT(JXCDeleteUser(m_server, watcher->GetID()), 0);

    // Without the account right, nothing.
    ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("clerk"), QStringLiteral("clerk-pw")), JXC_OK);
    second->SetType(USER_TYPE_OPERATOR);
    EXPECT_EQ(JXCAddUser(m_server, second.get()), JXC_ERR_ACCESS_DENIED);
}
