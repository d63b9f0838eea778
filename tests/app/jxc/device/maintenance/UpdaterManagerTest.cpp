/*
 * Runs firmware upgrades through the updater manager against simulated devices and checks the
 * state, percent and notices they leave behind. A test starts an upgrade on a device record, and
 * the manager's own thread then drives it and writes state and percent into that record.
 * UpgradeWatch listens to the manager's queued signals and turns the event loop until record and
 * signals agree on the end. Simulators are shared between tests and restart after a successful
 * upgrade, so several tests first wait for their device to be online. The last test needs no
 * simulator and feeds progress values straight into a local updater.
 */
#include "MaintFixture.h"

#include "device/maintenance/DeviceUpdaterLocal.h"
#include "device/maintenance/IDeviceUpdater.h"
#include "device/maintenance/JXCUpdaterManager.h"

#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {
constexpr int kUpgradeTimeoutMs = 20000;

struct Notice
{
    QString title;
    QString text;
    int level = -1;
};

// Records every progress signal's percent of a device and the notices shown meanwhile.
class UpgradeWatch
{
public:
    // The progress signal is not filtered by device: with two upgrades running, a signal for
    // either makes the watch record the percent of its own device. The value is read on delivery,
    // not on emission, so the same percent may appear several times in a row.
    UpgradeWatch(JXCUpdaterManager& manager, IVMSDataDEV* device) : m_device(device)
    {
        QObject::connect(&manager, &JXCUpdaterManager::SignalProgress, &m_context,
                         [this] { percents.push_back(m_device->GetUpgPecent()); });
        // The notifier is a singleton, so notices from any source are recorded, not just those of
        // this upgrade.
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         &m_context, [this](const QString& title, const QString& text, int level) {
                             notices.push_back({title, text, level});
                         });
    }
    bool WaitFinished(JXCUpdaterManager& manager)
    {
        // The record changes first; the signals of that pass reach this thread queued.
        return QTest::qWaitFor(
            [&] {
                // A final state alone is not enough. The manager must have let go of the device,
                // and the last recorded percent must match the record: with 100 in the record and
                // 97 as the last entry, a signal is still on its way and the wait goes on.
                const int state = m_device->GetUpgState();
                return IDeviceUpdater::IsFinalState(state) && !manager.IsUpgrading(m_device) &&
                       !percents.empty() && percents.back() == m_device->GetUpgPecent();
            },
            kUpgradeTimeoutMs);
    }

    std::vector<int> percents;
    std::vector<Notice> notices;

private:
    // Not owned; the test's RefPtr must outlive the watch.
    IVMSDataDEV* m_device;
    // Context of both connections, so the lambdas run in the thread that created the watch.
    // Declared last and so destroyed first, it cuts the connections before the vectors they fill
    // are gone.
    QObject m_context;
};

class UpdaterManagerTest : public MaintFixture
{
};
} // namespace

TEST_F(UpdaterManagerTest, LocalUpgradeGoesFrom0To100)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    JXCUpdaterManager manager;
    UpgradeWatch watch(manager, device.get());
    // 0 means only that the upgrade has begun; its outcome is read from the record later.
    ASSERT_EQ(
        manager.StartUpgrade(device.get(), IDeviceUpdater::KindLocal, Firmware("good.bin").toStdString()), 0);
    EXPECT_TRUE(manager.IsUpgrading(device.get()));
    ASSERT_TRUE(watch.WaitFinished(manager));

    EXPECT_EQ(device->GetUpgState(), VMS_UPG_SUCCESS);
    EXPECT_EQ(device->GetUpgPecent(), 100);
    ASSERT_FALSE(watch.percents.empty());
    EXPECT_EQ(watch.percents.back(), 100);
    // Equal neighbours are allowed, since several queued signals can read the same percent; a step
    // back is not.
    for (size_t i = 1; i < watch.percents.size(); ++i)
        EXPECT_LE(watch.percents[i - 1], watch.percents[i]) << "at signal " << i;
    // The upgrade column tells the end; the engine shows no notice of its own.
    EXPECT_TRUE(watch.notices.empty());
    // Control 120 restarted the device, which comes back with the new firmware.
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 0));
    EXPECT_TRUE(s_devsim->Status(0).contains(kNewVersion));
}

// A device that answers nothing for a while during its install (it restarts into the new firmware) is
// waited for: the upgrade still ends in success.
TEST_F(UpdaterManagerTest, LocalUpgradeWaitsForADeviceThatGoesQuietWhileInstalling)
{
    // Shorter than the 4000 ms install: if the silence begins within the first 1500 ms of it, the
    // device answers again before the install ends.
    constexpr int kQuietMs = 2500;
    DevsimLauncher slow({QStringLiteral("--install-ms"), QStringLiteral("4000"),
                         QStringLiteral("--reboot-ms"), QStringLiteral("300"), QStringLiteral("--password"),
                         QStringLiteral("Sim@pass:1")});
    ASSERT_TRUE(slow.Start()) << slow.Error().toStdString();
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    device->SetIPPort(static_cast<uint16_t>(slow.httpPort()));
    device->SetUser(slow.user());
    device->SetPwd(slow.password());
    device->UpdateDeviceURL();
    JXCUpdaterManager manager;
    UpgradeWatch watch(manager, device.get());
    ASSERT_EQ(
        manager.StartUpgrade(device.get(), IDeviceUpdater::KindLocal, Firmware("good.bin").toStdString()), 0);
    // The file is sent (0 to 50 percent); once the device installs, it goes quiet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.percents.empty() && watch.percents.back() > 50; },
                                kUpgradeTimeoutMs));
    // Sent only after a percent above 50 was seen, so the silence hits the install and not the
    // file transfer.
    ASSERT_TRUE(slow.SetOffline(true, kQuietMs));
    ASSERT_TRUE(watch.WaitFinished(manager));
    EXPECT_EQ(device->GetUpgState(), VMS_UPG_SUCCESS);
    EXPECT_EQ(device->GetUpgPecent(), 100);
    ASSERT_TRUE(slow.WaitOnline(kUpgradeTimeoutMs));
    EXPECT_TRUE(slow.Status().contains(kNewVersion));
}

TEST_F(UpdaterManagerTest, CorruptFirmwareEndsInFailure)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    JXCUpdaterManager manager;
    UpgradeWatch watch(manager, device.get());
    // The damaged file is accepted at the start, which still returns 0. The failure shows later as
    // VMS_UPG_FAILED, unlike the starts that end in VMS_UPG_START_FAILED.
    ASSERT_EQ(manager.StartUpgrade(device.get(), IDeviceUpdater::KindLocal,
                                   Firmware("corrupt.bin", true).toStdString()),
              0);
    ASSERT_TRUE(watch.WaitFinished(manager));
    EXPECT_EQ(device->GetUpgState(), VMS_UPG_FAILED);
    EXPECT_TRUE(watch.notices.empty());
    // A failed upgrade must leave the device online.
    EXPECT_TRUE(s_devsim->Status(1).startsWith(QStringLiteral("online=1")));
}

TEST_F(UpdaterManagerTest, TwoDevicesUpgradeAtOnce)
{
    // An earlier test may have left this simulator restarting.
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 0));
    RefPtr<IVMSDataDEV> first = MakeDevice(0);
    RefPtr<IVMSDataDEV> second = MakeDevice(1);
    JXCUpdaterManager manager;
    UpgradeWatch watchFirst(manager, first.get());
    UpgradeWatch watchSecond(manager, second.get());
    // Both upgrades read the same file at the same time.
    const std::string path = Firmware("good.bin").toStdString();
    ASSERT_EQ(manager.StartUpgrade(first.get(), IDeviceUpdater::KindLocal, path), 0);
    ASSERT_EQ(manager.StartUpgrade(second.get(), IDeviceUpdater::KindLocal, path), 0);
    ASSERT_TRUE(watchFirst.WaitFinished(manager));
    ASSERT_TRUE(watchSecond.WaitFinished(manager));
    EXPECT_EQ(first->GetUpgState(), VMS_UPG_SUCCESS);
    EXPECT_EQ(second->GetUpgState(), VMS_UPG_SUCCESS);
    EXPECT_EQ(second->GetUpgPecent(), 100);
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 1));
    EXPECT_TRUE(s_devsim->Status(1).contains(kNewVersion));
}

TEST_F(UpdaterManagerTest, CloudUpgradeRunsToSuccess)
{
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 0));
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    JXCUpdaterManager manager;
    UpgradeWatch watch(manager, device.get());
    ASSERT_EQ(manager.StartUpgrade(device.get(), IDeviceUpdater::KindCloud, std::string()), 0);
    ASSERT_TRUE(watch.WaitFinished(manager));
    EXPECT_EQ(device->GetUpgState(), VMS_UPG_SUCCESS);
    EXPECT_EQ(device->GetUpgPecent(), 100);
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 0));
    // The cloud version differs from the one in the local firmware files, so an upgrade left over
    // from another test cannot satisfy this check.
    EXPECT_TRUE(s_devsim->Status(0).contains(kCloudVersion));
}

TEST_F(UpdaterManagerTest, StartsThatCannotBeginFailAtOnce)
{
    JXCUpdaterManager manager;
    // A null device has its own result code, as there is no record in which a failed state could
    // be stored.
    EXPECT_EQ(manager.StartUpgrade(nullptr, IDeviceUpdater::KindLocal, "x"),
              JXCUpdaterManager::kResultNoDevice);

    RefPtr<IVMSDataDEV> unknownKind = MakeDevice(0);
    EXPECT_EQ(manager.StartUpgrade(unknownKind.get(), 2, std::string()), JXCUpdaterManager::kResultFailed);
    EXPECT_EQ(unknownKind->GetUpgState(), VMS_UPG_START_FAILED);
    // An unknown kind leaves nothing for the manager to end, so this holds at once. The unusable
    // files below differ: their device may stay listed until the manager's next pass.
    EXPECT_FALSE(manager.IsUpgrading(unknownKind.get()));

    const QString empty = s_files->filePath(QStringLiteral("empty.bin"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closed without a write, which leaves an existing file of 0 bytes.
    file.close();
    for (const QString& path : {empty, s_files->filePath(QStringLiteral("missing.bin")), QString()}) {
        // A new record for each path, so that the failed state cannot stem from the previous
        // round.
        RefPtr<IVMSDataDEV> device = MakeDevice(0);
        EXPECT_EQ(manager.StartUpgrade(device.get(), IDeviceUpdater::KindLocal, path.toStdString()),
                  JXCUpdaterManager::kResultFailed)
            << qPrintable(path);
        EXPECT_EQ(device->GetUpgState(), VMS_UPG_START_FAILED);
        // The manager's next pass ends it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.IsUpgrading(device.get()); }, kUpgradeTimeoutMs));
    }
}

TEST_F(UpdaterManagerTest, TheManagersPassesEndEachFailedStartOnce)
{
    // Starts that fail come in while the manager's thread passes over its updaters: each ends once, with
    // its state kept, and lets go of its device.
    constexpr int kRounds = 20;
    // 20 rounds of 4 give 80 failed starts, enough for some to fall into a running pass of the
    // manager.
    constexpr int kDevicesPerRound = 4;
    JXCUpdaterManager manager;
    // Holds one reference to each record, which is why a count of 1 at the end means that the
    // updaters have released theirs.
    std::vector<RefPtr<IVMSDataDEV>> devices;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kDevicesPerRound; ++i) {
            devices.push_back(MakeDevice(0));
            ASSERT_EQ(manager.StartUpgrade(devices.back().get(), IDeviceUpdater::KindLocal, std::string()),
                      JXCUpdaterManager::kResultFailed);
        }
    }
    for (const RefPtr<IVMSDataDEV>& device : devices) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.IsUpgrading(device.get()); }, kUpgradeTimeoutMs));
        EXPECT_EQ(device->GetUpgState(), VMS_UPG_START_FAILED);
    }
    // The ended updaters let go of their devices.
    for (const RefPtr<IVMSDataDEV>& device : devices)
        EXPECT_TRUE(QTest::qWaitFor([&] { return device->GetRef() == 1; }, kUpgradeTimeoutMs));
}

TEST_F(UpdaterManagerTest, UnreachableDeviceEndsAsFailedStart)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    // The simulator is running but refuses this password. The start itself still returns 0, and
    // the refusal arrives later as VMS_UPG_START_FAILED.
    device->SetPwd(QStringLiteral("wrong"));
    device->UpdateDeviceURL();
    JXCUpdaterManager manager;
    UpgradeWatch watch(manager, device.get());
    ASSERT_EQ(manager.StartUpgrade(device.get(), IDeviceUpdater::KindCloud, std::string()), 0);
    ASSERT_TRUE(watch.WaitFinished(manager));
    EXPECT_EQ(device->GetUpgState(), VMS_UPG_START_FAILED);
}

TEST(DeviceUpdaterLocalTest, ProgressMapsTransferAndInstallToPercent)
{
    struct Case
    {
        int current;
        int total;
        int percent;
        int state;
    };
    // With a positive total the transfer fills the first half: 300 of 1000 gives 300 * 50 / 1000 =
    // 15. A total of -1 marks the install, with current as its percent: 80 gives 50 + 80 / 2 = 90.
    // A total of 0 ends the upgrade: current -1 is success at 100, while 5 and -12 are failures at
    // 0.
    const Case cases[] = {
        {300, 1000, 15, VMS_UPG_UPGRADING}, {1000, 1000, 50, VMS_UPG_UPGRADING},
        {80, -1, 90, VMS_UPG_UPGRADING},    {0, -1, 50, VMS_UPG_UPGRADING},
        {-1, 0, 100, VMS_UPG_SUCCESS},      {5, 0, 0, VMS_UPG_FAILED},
        {-12, 0, 0, VMS_UPG_FAILED},
    };
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    for (const Case& c : cases) {
        // A fresh updater for each case starts idle, so no final state carries over from the case
        // before.
        DeviceUpdaterLocal updater(device.get());
        EXPECT_EQ(updater.GetState(), VMS_UPG_IDLE);
        updater.OnUpgradeProgress(c.current, c.total);
        EXPECT_EQ(updater.GetPercent(), c.percent) << c.current << "/" << c.total;
        EXPECT_EQ(updater.GetState(), c.state) << c.current << "/" << c.total;
    }
    // Each updater went out of scope with its case and must have given back any reference it took,
    // leaving just the one held here.
    EXPECT_EQ(device->GetRef(), 1);
}
