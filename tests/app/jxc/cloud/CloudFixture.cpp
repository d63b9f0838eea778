/*
 * Runs a local server against simulated cloud platforms, with a simulated device behind them. The
 * device simulator lives for a test suite, while the data folder, server and cloud simulator
 * belong to a single test. SetUp creates the server without a cloud; a test then calls StartCloud,
 * which registers accounts and the device, writes the platform addresses to the data folder and
 * has the server load them. The Store and Stored helpers write and read the server's own records,
 * not the simulator's.
 */
#include "CloudFixture.h"

#include "base/CloudServers.h"

#include "support/EnglishTexts.h"

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"

#include <QSettings>

namespace {
// Registration happens during static initialisation, before RUN_ALL_TESTS can run; googletest owns
// the environment and deletes it.
[[maybe_unused]] const ::testing::Environment* const g_texts =
    ::testing::AddGlobalTestEnvironment(new EnglishTextsEnvironment());
} // namespace

const QString CloudFixture::kAlice = QStringLiteral("alice");
const QString CloudFixture::kAlicePwd = QStringLiteral("Alice-Cloud-1");
const QString CloudFixture::kBob = QStringLiteral("bob");
const QString CloudFixture::kBobPwd = QStringLiteral("Bob-Cloud-2");
const QString CloudFixture::kDave = QStringLiteral("dave");
const QString CloudFixture::kDavePwd = QStringLiteral("Dave-Cloud-4");
const QString CloudFixture::kDeviceId = QStringLiteral("JX2001");
const QString CloudFixture::kCode = QStringLiteral("VC2001");
DevsimLauncher* CloudFixture::s_devsim = nullptr;

void CloudFixture::SetUpTestSuite()
{
    // kCode and the channel count must match the device entry that StartCloud gives the cloud. The
    // pointer is set before the assertion, so TearDownTestSuite frees the simulator even when it
    // fails to start.
    s_devsim =
        new DevsimLauncher({QStringLiteral("--verify-code"), kCode, QStringLiteral("--channels"),
                            QStringLiteral("4"), QStringLiteral("--model"), QStringLiteral("Cloud cam")});
    ASSERT_TRUE(s_devsim->Start()) << s_devsim->Error().toStdString();
}

void CloudFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
}

void CloudFixture::SetUp()
{
    m_dir = std::make_unique<TempDataDir>();
    ASSERT_EQ(JXCInitialize(), 0);
    ASSERT_EQ(JXCCreateServer(&m_server, m_dir->path()), 0);
    m_feed.Attach(m_server);
    m_notices.Attach();
    // The answerer is static state and would outlive this test, so TearDown clears it.
    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Yes); });
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);
}

void CloudFixture::TearDown()
{
    m_notices.Detach();
    ZODUD::MessageBox::SetAnswerer(nullptr);
    JXCDeleteServer(m_server);
    m_server = nullptr;
    // Events still queued after the server is deleted are delivered here, while the library is
    // initialised and the simulator and data folder exist.
    QCoreApplication::processEvents();
    JXCInvalidate();
    m_cloud.reset();
    m_dir.reset();
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
}

// A failed assertion leaves only this function, so a caller that must stop has to check
// HasFatalFailure().
void CloudFixture::StartCloud(const QString& owner)
{
    m_cloud = std::make_unique<CloudsimLauncher>(
        QStringList{QStringLiteral("--lock-after"), QStringLiteral("3"), QStringLiteral("--lock-minutes"),
                    QStringLiteral("10")});
    m_cloud->AddAccount(kAlice, kAlicePwd);
    m_cloud->AddAccount(kBob, kBobPwd);
    m_cloud->AddAccount(kDave, kDavePwd);
    QJsonObject device{{QStringLiteral("code"), kCode},
                       {QStringLiteral("channels"), 4},
                       {QStringLiteral("name"), QStringLiteral("Yard")},
                       {QStringLiteral("model"), QStringLiteral("Cloud cam")},
                       {QStringLiteral("devuser"), s_devsim->user()},
                       {QStringLiteral("devpassword"), s_devsim->password()}};
    if (!owner.isEmpty())
        device.insert(QStringLiteral("owner"), owner);
    m_cloud->AddDevice(kDeviceId, s_devsim->httpPort(), s_devsim->httpsPort(), device);
    ASSERT_TRUE(m_cloud->Start()) << m_cloud->Error().toStdString();
    // As an installation names its platforms: both on the simulator.
    {
        // The inner scope matters: the QSettings destructor writes config.ini to disk before
        // SyncCloudPlatforms is called. The port is read after Start. Platform 1 gets the keys
        // Cloud/Platform1Server and Cloud/Platform1Port, platform 2 likewise, hence the expected
        // count of 2.
        QSettings config(m_dir->filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        for (int platform = 1; platform <= 2; ++platform) {
            config.setValue(QStringLiteral("Cloud/Platform%1Server").arg(platform),
                            QStringLiteral("127.0.0.1"));
            config.setValue(QStringLiteral("Cloud/Platform%1Port").arg(platform), m_cloud->port());
        }
    }
    ASSERT_EQ(SyncCloudPlatforms(m_server, {m_dir->path()}), 2);
}

void CloudFixture::Sync()
{
    JXCSyncronizeData(m_server, -1, true);
}

uint32_t CloudFixture::StoreAccount(const QString& user, const QString& password, bool enabled,
                                    bool autoLogin, int state, int type)
{
    RefPtr<IVMSDataCloud> account(IVMSDataCloud::CreateObject());
    account->SetUser(user);
    account->SetPwd(password);
    account->SetEnabled(enabled);
    account->SetAutoLogin(autoLogin);
    account->SetSavePassword(true);
    account->SetStatus(state);
    account->SetType(type);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the test goes on with whatever id the object holds.
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CLOUD, account.get()), 0);
    return account->GetID();
}

RefPtr<IVMSDataCloud> CloudFixture::StoredAccount(uint32_t id) const
{
    return RefPtr<IVMSDataCloud>(static_cast<IVMSDataCloud*>(JXCGetVMSObject(m_server, VMS_OBJ_CLOUD, id)));
}

std::vector<RefPtr<IVMSDataDEV>> CloudFixture::StoredDevices() const
{
    std::vector<RefPtr<IVMSDataDEV>> devices;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, list.get());
    // The list is released on return, so its elements are wrapped with Share, unlike a fresh
    // CreateObject result, which goes straight to the RefPtr constructor.
    for (int i = 0; i < list->GetCount(); ++i)
        devices.push_back(RefPtr<IVMSDataDEV>::Share(static_cast<IVMSDataDEV*>(list->At(i))));
    return devices;
}
