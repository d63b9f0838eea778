// The cloud platforms set up from the stored cloud configurations: once per process, only once a data
// server is there to read them from.
#include "base/CloudServers.h"

#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
// Makes a record that is not yet stored, with just a type, a server and a port. The temporary
// RefPtr a caller gets lives to the end of the full statement, so the pointer from get() stays
// valid while JXCCreateData runs.
RefPtr<VMSCloudConfig> Config(int type, const QString& server, uint16_t port)
{
    RefPtr<VMSCloudConfig> config(VMSCloudConfig::CreateObject());
    config->SetType(type);
    config->SetServer(server);
    config->SetPort(port);
    return config;
}

QString Platform(int type)
{
    RefPtr<VMSCloudConfig> config(VMSCloudAccount::GetServerConfig(type));
    return config ? QStringLiteral("%1:%2").arg(config->GetServer()).arg(config->GetPort()) : QString();
}
} // namespace

TEST(CloudServersTest, PlatformsAreSetUpOnceFromTheStoredConfigurations)
{
    // The platforms belong to the process, so the test begins by dropping them; the checks for
    // emptiness below rely on that.
    VMSCloudAccount::UninServer();
    // Without a data server (no application here) nothing is read, and a later call still sets up.
    InitCloudServers(nullptr);
    // The call with a null handle must not use up the one set-up, or the call with the real server
    // below would leave platform 1 empty.
    EXPECT_TRUE(Platform(1).isEmpty());

    TempDataDir dir;
    JXCInitialize();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dir.path()), 0);
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_CLOUD, Config(1, QStringLiteral("127.0.0.1"), 7001).get()), 0);
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_CLOUD, Config(2, QStringLiteral("127.0.0.2"), 7002).get()), 0);
    InitCloudServers(server);
    EXPECT_EQ(Platform(1), QStringLiteral("127.0.0.1:7001"));
    EXPECT_EQ(Platform(2), QStringLiteral("127.0.0.2:7002"));
    EXPECT_TRUE(Platform(3).isEmpty());

    // Later calls change nothing, also when the store holds more.
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_CLOUD, Config(3, QStringLiteral("127.0.0.3"), 7003).get()), 0);
    // The store now holds type 3 as well, so a platform 3 that stays empty shows that the second
    // call did not set up again.
    InitCloudServers(server);
    EXPECT_TRUE(Platform(3).isEmpty());
    // The server goes before the library is shut down, and the data folder, declared earlier,
    // outlives both.
    JXCDeleteServer(server);
    JXCInvalidate();
}

TEST(CloudServersTest, TheConfigurationFileKeepsOneRecordPerPlatform)
{
    TempDataDir dir;
    JXCInitialize();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dir.path()), 0);
    const QString program = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    {
        // Both QSettings objects live in a block of their own because their destructors write the
        // pending values to disk; SyncCloudPlatforms must find finished files.
        QSettings shipped(QDir(program).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        shipped.setValue(QStringLiteral("Cloud/Platform1Server"), QStringLiteral("cloud1.example"));
        shipped.setValue(QStringLiteral("Cloud/Platform1Port"), 7001);
        shipped.setValue(QStringLiteral("Cloud/Platform2Server"), QStringLiteral("cloud2.example"));
        shipped.setValue(QStringLiteral("Cloud/Platform2Port"), 7002);
        QSettings local(dir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        // Platform 2 stands in both files with different values and platform 1 in the program
        // folder's alone, so the records show which file won.
        local.setValue(QStringLiteral("Cloud/Platform2Server"), QStringLiteral("127.0.0.1"));
        local.setValue(QStringLiteral("Cloud/Platform2Port"), 7102);
        local.setValue(QStringLiteral("Cloud/Platform2Account"), QStringLiteral("Guest-install"));
    }
    // The data folder's file comes first; the program folder's fills in what it leaves out.
    EXPECT_EQ(SyncCloudPlatforms(server, {dir.path(), program}), 2);
    RefPtr<VMSCloudConfig> first(GetCloudConfigByType(1, server));
    RefPtr<VMSCloudConfig> second(GetCloudConfigByType(2, server));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetServer(), QStringLiteral("cloud1.example"));
    EXPECT_EQ(second->GetServer(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(second->GetPort(), 7102);
    EXPECT_EQ(second->GetAccount(), QStringLiteral("Guest-install"));
    // Neither file names platform 3, so no record may appear for it.
    EXPECT_FALSE(GetCloudConfigByType(3, server));
    // Unchanged files write nothing; a changed port updates the record in place.
    EXPECT_EQ(SyncCloudPlatforms(server, {dir.path(), program}), 0);
    {
        QSettings local(dir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        // Only the port is written; QSettings keeps the file's other keys, so exactly one record
        // differs and the next call returns 1.
        local.setValue(QStringLiteral("Cloud/Platform2Port"), 7202);
    }
    EXPECT_EQ(SyncCloudPlatforms(server, {dir.path(), program}), 1);
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    // A count of 3 would mean that the changed port had been added as a new record beside the old
    // one.
    EXPECT_EQ(JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, all.get()), 2);
    EXPECT_EQ(RefPtr<VMSCloudConfig>(GetCloudConfigByType(2, server))->GetPort(), 7202);
    // The two names differ in case alone, so the lookup has to keep case: folding it would give
    // both the same platform.
    EXPECT_EQ(CloudPlatformOf(QStringLiteral("um42")), 1);
    EXPECT_EQ(CloudPlatformOf(QStringLiteral("UM42")), 2);
    JXCDeleteServer(server);
    JXCInvalidate();
}
