// The cloud platforms set up from the stored cloud configurations: once per process, only once a data
// server is there to read them from.
#include "cloud/CloudServers.h"

#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

namespace {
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
    VMSCloudAccount::UninServer();
    // Without a data server (no application here) nothing is read, and a later call still sets up.
    InitCloudServers(nullptr);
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
    InitCloudServers(server);
    EXPECT_TRUE(Platform(3).isEmpty());
    JXCDeleteServer(server);
    JXCInvalidate();
}
