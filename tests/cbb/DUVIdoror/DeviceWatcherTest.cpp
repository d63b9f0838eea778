// The watcher probes the stored devices sixteen at a time. Its stop, and the client's close with it, must
// not wait for the probes still queued: with many unreachable devices each would hold it for its time-out.
#include "SilentDevices.h"

#include "status/DeviceWatcher.h"

#include "support/CloudsimLauncher.h"
#include "support/DevsimLauncher.h"
#include "support/RtspServer.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "ZOZizIRI/CgiEnvelope.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

TEST(DeviceWatcherStop, QueuedProbesAreDroppedAtStop)
{
    SilentPort silent;
    ASSERT_TRUE(silent.Ok());
    constexpr int kDevices = 160;
    const std::vector<RefPtr<IVMSDataDEV>> devices = MakeSilentDevices(kDevices, silent.Port());
    DeviceWatcher watcher(
        [&devices](IVMSList* list) {
            for (const auto& device : devices)
                list->Add(device.get());
        },
        [](IVMSData*) {});
    watcher.Start();
    QDeadlineTimer deadline(10000);
    while (silent.Hold() < DeviceWatcher::kMaxProbes && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_GE(silent.Hold(), DeviceWatcher::kMaxProbes) << "the probes did not reach the devices";

    watcher.Stop();
    // the probes that were running end by their time-out; the others never reach their device
    QThread::msleep(300);
    EXPECT_LT(silent.Hold(), kDevices / 2);
}

// A stop, and the client's close on the GUI thread with it, does not wait for the probes that run either:
// devices of every kind that hold their answers are left unanswered at once.
TEST(DeviceWatcherStop, RunningProbesEndAtStopWhateverTheirDevicesHold)
{
    SilentPort silent;
    ASSERT_TRUE(silent.Ok());
    std::vector<RefPtr<IVMSDataDEV>> devices = MakeSilentDevices(DeviceWatcher::kMaxProbes, silent.Port());
    for (size_t i = 0; i < devices.size(); ++i) {
        IVMSDataDEV* device = devices[i].get();
        const QString host = device->GetAddress();
        if (i % 3 == 1) {
            device->SetProtocal(QStringLiteral("onvif"));
        } else if (i % 3 == 2) {
            device->SetProtocal(QStringLiteral("rtsp"));
            device->SetAccessUrl(QStringLiteral("rtsp://%1:%2/").arg(host).arg(silent.Port()));
        }
        device->UpdateDeviceURL();
        ASSERT_FALSE(DeviceWatcher::ProbeAddress(device).isEmpty()) << i;
    }
    DeviceWatcher watcher(
        [&devices](IVMSList* list) {
            for (const auto& device : devices)
                list->Add(device.get());
        },
        [](IVMSData*) {});
    watcher.Start();
    QDeadlineTimer deadline(10000);
    while (silent.Hold() < DeviceWatcher::kMaxProbes && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_GE(silent.Hold(), DeviceWatcher::kMaxProbes) << "the probes did not reach the devices";

    QElapsedTimer clock;
    clock.start();
    watcher.Stop();
    // each probe would wait its time-out, kProbeTimeoutMs, for its device
    EXPECT_LT(clock.elapsed(), DeviceWatcher::kProbeTimeoutMs / 2) << "the stop waited for the devices";
}

// A device of a cloud account is probed through a tunnel of the cloud: on line with the device's cloud user
// and verification code, its channels reported; a wrong code is an off-line device.
TEST(DeviceWatcherCloud, CloudDevicesAreProbedThroughTheCloudsTunnel)
{
    TempDataDir data;
    const QString code = QStringLiteral("VC-4711");
    DevsimLauncher sim(
        {QStringLiteral("--verify-code"), code, QStringLiteral("--channels"), QStringLiteral("3")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    CloudsimLauncher cloud;
    cloud.AddDevice(QStringLiteral("JX4711"), sim.httpPort(), sim.httpsPort(),
                    {{QStringLiteral("code"), code}});
    ASSERT_TRUE(cloud.Start()) << cloud.Error().toStdString();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetID(7);
    device->SetType(VMS_DEV_CLOUD);
    device->SetCloud(3);
    device->SetCloudID(QStringLiteral("JX4711"));
    device->SetAddressMode(5);
    device->SetUser(QStringLiteral("adminapp"));
    device->SetPwd(code);
    device->SetCgiUrl(QStringLiteral("http://127.0.0.1/wmkcgi/"));
    device->SetAccessUrl(QStringLiteral("tovi://127.0.0.1:%1/cloudid=JX4711").arg(cloud.port()));
    device->UpdateDeviceURL();
    ASSERT_FALSE(DeviceWatcher::ProbeAddress(device.get()).isEmpty());

    std::mutex mutex;
    std::vector<int> statuses;
    int channels = 0;
    DeviceWatcher watcher([&device](IVMSList* list) { list->Add(device.get()); },
                          [&](IVMSData* record) {
                              std::lock_guard<std::mutex> lock(mutex);
                              statuses.push_back(static_cast<IVMSDataEVT*>(record)->GetType());
                          });
    watcher.SetChannelSync([](uint32_t) { return true; },
                           [&](uint32_t, const DeviceChannels& reported) {
                               std::lock_guard<std::mutex> lock(mutex);
                               channels = reported.videoCount;
                           });
    JXCSetDeviceWatchPeriod(200);
    watcher.Start();
    auto seen = [&](int type) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(statuses.begin(), statuses.end(), type) != statuses.end();
    };
    QDeadlineTimer deadline(20000);
    while (!(seen(VMS_EVT_ONLINE) && channels == 3) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(seen(VMS_EVT_ONLINE));
    EXPECT_EQ(channels, 3);
    EXPECT_GE(cloud.TunnelRequests(QStringLiteral("JX4711")), 1);

    device->SetPwd(QStringLiteral("wrong"));
    deadline.setRemainingTime(20000);
    while (!seen(VMS_EVT_OFFLINE) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(seen(VMS_EVT_OFFLINE));
    watcher.Stop();
    JXCSetDeviceWatchPeriod(kJXCDeviceWatchPeriodMs);
}

// An RTSP device is on line while its server answers an RTSP OPTIONS at the device's address: off line when
// the server stops, on line again when it is back.
TEST(DeviceWatcherRtsp, AnRtspDeviceFollowsItsServer)
{
    RtspServer server;
    ASSERT_TRUE(server.Start());
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetID(9);
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("rtsp"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(server.Port()));
    device->SetAccessUrl(QStringLiteral("rtsp://127.0.0.1:%1/").arg(server.Port()));
    device->UpdateDeviceURL();
    ASSERT_EQ(DeviceWatcher::ProbeAddress(device.get()),
              QStringLiteral("rtsp://127.0.0.1:%1/").arg(server.Port()));

    std::mutex mutex;
    std::vector<int> statuses;
    DeviceWatcher watcher([&device](IVMSList* list) { list->Add(device.get()); },
                          [&](IVMSData* record) {
                              std::lock_guard<std::mutex> lock(mutex);
                              statuses.push_back(static_cast<IVMSDataEVT*>(record)->GetType());
                          });
    JXCSetDeviceWatchPeriod(200);
    watcher.Start();
    auto last = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses.empty() ? -1 : statuses.back();
    };
    for (const int expected : {int(VMS_EVT_ONLINE), int(VMS_EVT_OFFLINE), int(VMS_EVT_ONLINE)}) {
        if (expected == VMS_EVT_OFFLINE)
            server.Stop();
        else if (!server.Running())
            ASSERT_TRUE(server.Start());
        QDeadlineTimer deadline(20000);
        while (last() != expected && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(last(), expected);
    }
    watcher.Stop();
    JXCSetDeviceWatchPeriod(kJXCDeviceWatchPeriodMs);
}

// Devices lock an account after a few refused log-ins (the simulator after five in a row), so refused
// credentials are tried a few times and then no more until the operator corrects them: the corrected ones
// then log in, the account not locked.
TEST(DeviceWatcherRefused, RefusedCredentialsAreNotTriedUntilTheyChange)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetID(7);
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(QStringLiteral("not-the-password"));
    device->UpdateDeviceURL();
    std::mutex mutex;
    std::vector<int> statuses;
    DeviceWatcher watcher(
        [&](IVMSList* list) {
            std::lock_guard<std::mutex> lock(mutex);
            list->Add(device.get());
        },
        [&](IVMSData* record) {
            std::lock_guard<std::mutex> lock(mutex);
            statuses.push_back(static_cast<IVMSDataEVT*>(record)->GetType());
        });
    auto logIns = [&sim] { return sim.CgiCommands().count(QString::fromLatin1(kCgiLoginCommand)); };
    auto last = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses.empty() ? -1 : statuses.back();
    };
    constexpr int kPeriodMs = 100;
    JXCSetDeviceWatchPeriod(kPeriodMs);
    watcher.Start();
    QDeadlineTimer refused(10000);
    while (logIns() < DeviceWatcher::kMaxRefusedLogIns && !refused.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(last(), int(VMS_EVT_OFFLINE));
    QThread::msleep(10 * kPeriodMs); // proves absence: no further log-in may come
    EXPECT_EQ(logIns(), DeviceWatcher::kMaxRefusedLogIns);

    {
        std::lock_guard<std::mutex> lock(mutex);
        device->SetPwd(sim.password());
    }
    QDeadlineTimer corrected(10000);
    while (last() != VMS_EVT_ONLINE && !corrected.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(last(), int(VMS_EVT_ONLINE));
    watcher.Stop();
    JXCSetDeviceWatchPeriod(kJXCDeviceWatchPeriodMs);
}
