// The connection keeper of the device page: every object it made goes with it, also those whose removal
// message still waits in its pool, and each closes its cloud tunnel.
#include "device/page/CDeviceManager.h"

#include "support/DevsimLauncher.h"
#include "support/CloudsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXMessageT.h"
#include "JXBase/CJXThreadPool.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int kWaitMs = 15000;
constexpr int kDevices = 12;

constexpr int kReleaseAfterMs = 300;

// Occupies every worker of a pool until released. Its state outlives it, as the pool may still hold the
// handlers when a failed test ends early.
class PoolBlocker
{
public:
    explicit PoolBlocker(CJXThreadPool* pool) : m_state(std::make_shared<State>())
    {
        for (char& object : m_state->objects) {
            pool->Attach(&object, [state = m_state](CJXMessageT* message, uint32_t*) -> long {
                if (!message)
                    return 0;
                std::unique_lock<std::mutex> lock(state->mutex);
                ++state->busy;
                state->changed.notify_all();
                state->changed.wait(lock, [&state] { return state->released; });
                return 0;
            });
            pool->PostPoolMessage(&object, 1);
        }
    }
    ~PoolBlocker() { Release(); }
    bool WaitAllBusy(int ms)
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                         [this] { return m_state->busy == CDeviceManager::kPoolThreads; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        char objects[CDeviceManager::kPoolThreads] = {};
        std::mutex mutex;
        std::condition_variable changed;
        int busy = 0;
        bool released = false;
    };
    std::shared_ptr<State> m_state;
};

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
    CloudsimLauncher cloud;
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
    // on a loaded machine a device may open its tunnel again before the first one is closed (seen: 19 for
    // 12 devices); the end below still finds every tunnel closed
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud.OpenTunnels() >= kDevices; }, kWaitMs))
        << cloud.OpenTunnels();

    // Every worker of the pool busy, so that the removal messages of half of the devices still wait in
    // the pool when the page goes. The workers are let go a moment later, while the pool is being stopped.
    PoolBlocker blocker(manager->GetPool());
    ASSERT_TRUE(blocker.WaitAllBusy(kWaitMs));
    for (int i = 0; i < kDevices / 2; ++i)
        manager->RemoveDevice(KeyOf(devices[size_t(i)].get()), false);
    EXPECT_EQ(manager->GetDeviceCount(), size_t(kDevices / 2));
    EXPECT_EQ(manager->GetRetiring(), size_t(kDevices / 2));
    std::thread release([&blocker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kReleaseAfterMs));
        blocker.Release();
    });
    manager.reset();
    release.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cloud.OpenTunnels() == 0; }, kWaitMs)) << cloud.OpenTunnels();

    JXCDeleteServer(server);
    JXCInvalidate();
}

// A tunnel that comes up is probed through it on the manager's pool (the cloud library's event thread only
// hands the news over): an IoT camera behind it is stored as one, with the camera's own cloud ID.
TEST(DeviceManagerTest, ATunnelThatComesUpIsProbedAndAnIotCameraStoredAsOne)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("IOT")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    CloudsimLauncher cloud;
    ASSERT_TRUE(cloud.Start());
    TempDataDir dir;
    JXCInitialize();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dir.path()), 0);
    const QString cloudId = QStringLiteral("CLDIOT1");
    cloud.AddDevice(cloudId, sim.httpPort(), sim.httpsPort());
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Cloud IoT cam"));
    device->SetCloud(20000);
    device->SetCloudID(cloudId);
    device->SetAddressMode(5);
    device->SetAccessUrl(cloud.AccessUrl() + QStringLiteral("cloudid=%1").arg(cloudId));
    device->SetCgiUrl(QStringLiteral("http://device/wmkcgi/"));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    ASSERT_FALSE(device->IsIOTDev());

    auto manager = std::make_unique<CDeviceManager>(nullptr, server);
    manager->AddDevice(device.get(), 0);
    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return JXCGetDev(server, device->GetID(), stored.get()) == 0 && stored->IsIOTDev(); },
        kWaitMs));
    EXPECT_TRUE(stored->GetCloudID().startsWith(QStringLiteral("SIM"))) << stored->GetCloudID().toStdString();
    EXPECT_FALSE(manager->GetLocalCgiUrl(device->GetID()).IsEmpty());
    manager.reset();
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
