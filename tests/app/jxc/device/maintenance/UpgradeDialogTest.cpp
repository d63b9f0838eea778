/*
 * Drives the firmware upgrade dialog with simulated devices and hand-filled records, and checks
 * both what the widgets show and the state the devices end in. Each test creates its manager
 * before the dialog that points to it, so the manager is destroyed last, and then passes devices
 * in through SetDevice or SetDevices. An accepted dialog lets go of its devices while the manager
 * carries the upgrade on, so results are read from the device state and IsUpgrading. A refused
 * attempt shows up as a notice from the NotifierManager singleton, with the dialog still open and
 * its device kept.
 */
#include "MaintFixture.h"

#include "device/maintenance/JXCUpdaterManager.h"
#include "device/maintenance/UpgradeDialog.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include "support/StoredNvr.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {
// Upper bound for an upgrade as well as for a device to come online; the waits on a condition
// return as soon as it holds.
constexpr int kUpgradeTimeoutMs = 20000;

class UpgradeDialogTest : public MaintFixture
{
protected:
    void SetUp() override
    {
        MaintFixture::SetUp();
        // The switch is static and would outlive this fixture, so TearDown turns it off again for
        // the tests that follow.
        ZODUD::BusyLoading::SetSynchronous(true);
    }
    void TearDown() override { ZODUD::BusyLoading::SetSynchronous(false); }

    // A wrong name records a failure that prints the name, but the null pointer is still returned
    // to the caller.
    template <class T> static T* Find(UpgradeDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Clicks a tab where the tab bar paints it.
    static void ClickTab(UpgradeDialog& dialog, int index)
    {
        // tabRect is in the tab bar's own coordinates, which is what mouseClick expects for that
        // widget. Callers show the dialog first, so that the tabs are laid out before their
        // position is read.
        QTabBar* bar = Find<QTabWidget>(dialog, "tabWidget")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    // A record with nothing set but its state and percent, for tests that need no device to
    // answer.
    static RefPtr<IVMSDataDEV> Loose(int state, int percent)
    {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetUpgState(state);
        device->SetUpgPercent(percent);
        return device;
    }
};
} // namespace

TEST_F(UpgradeDialogTest, CloudTabOnlyForOneDevice)
{
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    auto* tabs = Find<QTabWidget>(dialog, "tabWidget");
    auto* current = Find<QLabel>(dialog, "lblCurrentVer");
    RefPtr<IVMSDataDEV> first = MakeDevice(0);
    RefPtr<IVMSDataDEV> second = MakeDevice(1);

    dialog.SetDevice(first.get());
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The replacement puts a second space before "Build", so the label is expected to read
    // "V1.0.0", two spaces, "Build260101".
    EXPECT_EQ(current->text(), QStringLiteral("V1.0.0 Build260101").replace("Build", " Build"));

    dialog.SetDevices({first.get(), second.get()});
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_TRUE(current->text().contains(QLatin1Char('2')));
    // One reference is the test's own RefPtr, the other is held by the dialog.
    EXPECT_EQ(first->GetRef(), 2);

    dialog.SetDevice(first.get());
    EXPECT_EQ(tabs->count(), 2);
    // Going back to one device must drop the other one: only the test's reference is left.
    EXPECT_EQ(second->GetRef(), 1);
}

TEST_F(UpgradeDialogTest, ProgressBarSharesThePercentOverTheDevices)
{
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    auto* bar = Find<QProgressBar>(dialog, "progressBar");
    RefPtr<IVMSDataDEV> upgrading = Loose(VMS_UPG_IDLE, 0);
    RefPtr<IVMSDataDEV> doneA = Loose(VMS_UPG_SUCCESS, 100);
    // A failed device counts as finished: its own percent is 0, yet it adds a full 100 to the
    // shared bar.
    RefPtr<IVMSDataDEV> doneB = Loose(VMS_UPG_FAILED, 0);
    dialog.SetDevices({upgrading.get(), doneA.get(), doneB.get()});
    upgrading->SetUpgState(VMS_UPG_UPGRADING);
    upgrading->SetUpgPercent(50);
    // No upgrade runs here; the test emits the manager's signal itself to make the dialog read the
    // devices again.
    emit manager.SignalProgress();
    // (50 + 100 + 100) / 3 = 83.3, shown as 83. Were the failed device counted with its 0, the bar
    // would show 50.
    EXPECT_EQ(bar->value(), 83);
    // The percent stays at 50 on purpose: in a list the finished state alone makes the device
    // count as 100.
    upgrading->SetUpgState(VMS_UPG_SUCCESS);
    emit manager.SignalProgress();
    EXPECT_EQ(bar->value(), 100);

    // With a single device the bar shows the percent as it stands, 42, although the state is still
    // the finished one.
    dialog.SetDevice(upgrading.get());
    upgrading->SetUpgPercent(42);
    emit manager.SignalProgress();
    EXPECT_EQ(bar->value(), 42);
}

TEST_F(UpgradeDialogTest, UpgradingDeviceDisablesTheChoice)
{
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    RefPtr<IVMSDataDEV> device = Loose(VMS_UPG_CLOUD_REQUESTED, 0);
    // The state is already set when the device is handed over, so the controls must be disabled
    // without any progress signal.
    dialog.SetDevice(device.get());
    EXPECT_FALSE(Find<QTabWidget>(dialog, "tabWidget")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dialog, "btnUpgrade")->isEnabled());
}

TEST_F(UpgradeDialogTest, EmptySourceWarnsAndStaysOpen)
{
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    dialog.SetDevice(device.get());
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QSignalSpy accepted(&dialog, &UpgradeDialog::accepted);
    dialog.OnUpgrade();
    // Must stop the test on failure, because the next line reads the first notice.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QStringLiteral("K8988_NoLocalUpgradeFiles")));
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_EQ(dialog.DeviceCount(), 1);

    // A path that does not fit the 1,023 bytes is refused, not cut to another file's name.
    Find<QLineEdit>(dialog, "edtUPgradeRom")
        ->setText(QStringLiteral("/tmp/") + QString(1100, QLatin1Char('f')));
    // The path has 5 + 1,100 = 1,105 bytes, 82 over the limit, and ends in the same warning as an
    // empty field.
    dialog.OnUpgrade();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[1][1].toString(), VMSTranslator::Text(QStringLiteral("K8988_NoLocalUpgradeFiles")));
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_FALSE(manager.IsUpgrading(device.get()));
}

TEST_F(UpgradeDialogTest, LocalUpgradeFromTheDialogReachesTheDevice)
{
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 0));
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    dialog.SetDevice(device.get());
    Find<QLineEdit>(dialog, "edtUPgradeRom")->setText(Firmware("dialog.bin"));
    QSignalSpy accepted(&dialog, &UpgradeDialog::accepted);
    QTest::mouseClick(Find<QPushButton>(dialog, "btnUpgrade"), Qt::LeftButton);
    EXPECT_EQ(accepted.size(), 1);
    // The dialog has already let go of the device, while the manager still upgrades it.
    EXPECT_EQ(dialog.DeviceCount(), 0);
    EXPECT_TRUE(manager.IsUpgrading(device.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->GetUpgState() == VMS_UPG_SUCCESS; }, kUpgradeTimeoutMs));
    // Waits until the simulated device is back online, so that the test does not end while it is
    // away.
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 0));
}

TEST_F(UpgradeDialogTest, CloudTabShowsTheVersionTheDeviceReports)
{
    ASSERT_TRUE(s_devsim->WaitOnline(kUpgradeTimeoutMs, 1));
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    dialog.SetDevice(device.get());
    // Read before the tab changes, since opening the cloud tab starts the query that changes the
    // state.
    const int stateBefore = device->GetUpgState();
    Find<QTabWidget>(dialog, "tabWidget")->setCurrentIndex(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.CloudVersion().isEmpty(); }));
    EXPECT_EQ(Find<QLabel>(dialog, "lblCloudVer")->text(), kCloudVersion);
    EXPECT_EQ(dialog.CloudVersion(), kCloudVersion);
    // While asked the device showed the querying state.
    EXPECT_NE(stateBefore, 1);
    EXPECT_EQ(device->GetUpgState(), 1);
}

// Opening the cloud tab asks the device; one that cannot be opened is told and its label keeps what it
// showed, so Upgrade starts the cloud upgrade, whose failure the device's row then shows.
TEST_F(UpgradeDialogTest, ADeviceThatCannotBeAskedForItsCloudVersionKeepsItsLabel)
{
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    device->SetPwd(QStringLiteral("not-the-password"));
    device->UpdateDeviceURL();
    dialog.SetDevice(device.get());
    dialog.show();
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ClickTab(dialog, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QStringLiteral("K0492_NetCfgBadDevice")));
    EXPECT_EQ(Find<QLabel>(dialog, "lblCloudVer")->text(), QStringLiteral("---"));

    QSignalSpy accepted(&dialog, &UpgradeDialog::accepted);
    auto* upgrade = Find<QPushButton>(dialog, "btnUpgrade");
    // A disabled button ignores clicks, so this has to hold for the checks after the click to mean
    // anything.
    ASSERT_TRUE(upgrade->isEnabled());
    QTest::mouseClick(upgrade, Qt::LeftButton);
    // No second notice: a version that could not be asked for does not block Upgrade, unlike an
    // answer that came back empty.
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(dialog.DeviceCount(), 0);
    // the device's log-in is refused: the start fails and the device shows it
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.IsUpgrading(device.get()); }, kUpgradeTimeoutMs));
    EXPECT_EQ(device->GetUpgState(), VMS_UPG_START_FAILED);
}

// A device that reports no newer firmware in the cloud leaves the version empty: Upgrade warns that there is
// nothing to upgrade to, and the dialog stays open.
TEST_F(UpgradeDialogTest, ADeviceWithoutANewerCloudVersionIsNotUpgraded)
{
    // This test starts a simulator of its own, given just a password, whose device has no newer
    // version to report.
    DevsimLauncher current({QStringLiteral("--password"), QStringLiteral("Sim@pass:1")});
    ASSERT_TRUE(current.Start()) << current.Error().toStdString();
    JXCUpdaterManager manager;
    UpgradeDialog dialog(&manager);
    RefPtr<IVMSDataDEV> device = SimDeviceRecord(current, 0, QStringLiteral("Current"), VMS_DEV_IPC);
    device->SetOnline(1);
    device->SetActived(true);
    device->UpdateDeviceURL();
    dialog.SetDevice(device.get());
    dialog.show();
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ClickTab(dialog, 1);
    auto* upgrade = Find<QPushButton>(dialog, "btnUpgrade");
    // The version stays empty, so its text cannot mark the end of the query. State 1 already holds
    // while the device is asked; the enabled button shows that the answer is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return upgrade->isEnabled() && device->GetUpgState() == 1; }));
    // An empty answer is no error in itself; the warning comes only once Upgrade is clicked.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(Find<QLabel>(dialog, "lblCloudVer")->text().isEmpty());

    QSignalSpy accepted(&dialog, &UpgradeDialog::accepted);
    QTest::mouseClick(upgrade, Qt::LeftButton);
    ASSERT_EQ(notices.size(), 1);
    // Argument 0 of the notice is its title, argument 1 its text.
    EXPECT_EQ(notices[0][0].toString(), VMSTranslator::Text(QStringLiteral("K4604_LbWarning")));
    EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QStringLiteral("K8664_NoUpgradeFiles")));
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(manager.IsUpgrading(device.get()));
}
