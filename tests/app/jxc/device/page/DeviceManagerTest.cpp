// The connection keeper of the device page: every object it made goes with it, also those whose removal
// was still on its way, and each closes its cloud tunnel.
#include "device/page/CDeviceManager.h"

#include "support/DevsimLauncher.h"
#include "support/FakeCloud.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
constexpr int kWaitMs = 15000;
constexpr int kDevices = 12;

CJXString KeyOf(const IVMSDataDEV* device)
{
    QString text;
    device->GetDeviceURL(text);
    return CJXUrl(text).GetURLFull();
}
} // namespace

TEST(DeviceManagerTest, ObjectsStillBeingRemovedGoWithTheManagerAndCloseTheirTunnels)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    FakeCloud cloud;
    ASSERT_TRUE(cloud.Start());
    TempDataDir dir;
    JXCInitialize();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dir.path()), 0);

    std::vector<RefPtr<IVMSDataDEV>> devices;
    for (int i = 0; i < kDevices; ++i) {
        const QString cloudId = QStringLiteral("CLDM%1").arg(i);
        cloud.AddDevice(cloudId, sim.httpPort(), sim.httpsPort());
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(QStringLiteral("Cloud cam %1").arg(i));
        device->SetCloud(20000);
        device->SetCloudID(cloudId);
        device->SetAddressMode(5);
        device->SetAccessUrl(cloud.AccessUrl() + QStringLiteral("cloudid=%1").arg(cloudId));
        device->SetCgiUrl(QStringLiteral("http://device/wmkcgi/"));
        device->SetUser(sim.user());
        device->SetPwd(sim.password());
        device->SetGUID(QStringLiteral("cloud-guid-%1").arg(i));
        device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
        devices.push_back(device);
    }

    auto manager = std::make_unique<CDeviceManager>(nullptr, server);
    for (const auto& device : devices)
        manager->AddDevice(device.get(), 0);
    ASSERT_EQ(manager->GetDeviceCount(), size_t(kDevices));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud.OpenTunnels() == kDevices; }, kWaitMs))
        << cloud.OpenTunnels();

    // Half of them removed as the page goes: their removal messages may still wait in the pool.
    for (int i = 0; i < kDevices / 2; ++i)
        manager->RemoveDevice(KeyOf(devices[size_t(i)].get()), false);
    EXPECT_EQ(manager->GetDeviceCount(), size_t(kDevices / 2));
    manager.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cloud.OpenTunnels() == 0; }, kWaitMs)) << cloud.OpenTunnels();

    JXCDeleteServer(server);
    JXCInvalidate();
}

TEST(DeviceManagerTest, ARemovedObjectIsDeletedLaterAndASecondRemovalDoesNothing)
{
    TempDataDir dir;
    JXCInitialize();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dir.path()), 0);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("cam"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(9);
    device->SetProtocal(QStringLiteral("tovi"));
    device->UpdateDeviceURL();
    {
        CDeviceManager manager(nullptr, server);
        manager.AddDevice(device.get(), 0);
        manager.AddDevice(device.get(), 0);
        EXPECT_EQ(manager.GetDeviceCount(), 1u);
        manager.RemoveDevice(KeyOf(device.get()), false);
        manager.RemoveDevice(KeyOf(device.get()), false);
        EXPECT_EQ(manager.GetDeviceCount(), 0u);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return manager.GetRetiring() == 0 && manager.GetPendingDeletions() == 0; }, kWaitMs));
    }
    JXCDeleteServer(server);
    JXCInvalidate();
}
