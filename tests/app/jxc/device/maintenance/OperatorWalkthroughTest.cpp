// The operator's way through the maintenance tools on simulated devices: a firmware upgrade watched in
// the device table, a change of address on loopback, the activation of a new device and a change in the
// remote configuration. Saves pictures of each step when VMS_SCREENSHOT_DIR is set (demo runs under Xvfb).
#include "MaintFixture.h"

#include "app/jxc/device/tools/Screenshot.h"
#include "base/DevicesStatusServices.h"
#include "base/VMSTableDevDelegate.h"
#include "device/maintenance/CDlgActive.h"
#include "device/maintenance/JXCUpdaterManager.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/maintenance/UpgradeDialog.h"
#include "device/page/DeviceDataModel.h"

#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSList.h"
#include "Kelvar/RemoteConfigWidget.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/IPEditWidget.h"
#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {
// Upper limit for most of the waits below. QTest::qWaitFor returns as soon as its condition holds,
// so the full 20 s pass only when a step fails.
constexpr int kTimeoutMs = 20000;

class OperatorWalkthroughTest : public MaintFixture
{
protected:
    OperatorWalkthroughTest() : MaintFixture(true) {}

    // Runs even when an ASSERT has left the test early. The dialog's session, the form's endpoints
    // and the busy indicator's mode are static and would carry over into the next test, so they
    // are reset before the base fixture is torn down.
    void TearDown() override
    {
        RemoteConfigurationDialog::DestroyAll();
        ModifyIPForm::ResetEndpoints();
        ZODUD::BusyLoading::SetSynchronous(false);
        MaintFixture::TearDown();
    }
};
} // namespace

TEST_F(OperatorWalkthroughTest, UpgradeReaddressActivateAndConfigure)
{
    VMSTranslator translator;
    translator.LoadLanguage(QStringLiteral("en"));
    // Qt keeps only a pointer to the translator, so it has to live until removeTranslator at the
    // end of the test. It is installed before any widget exists, so their texts can be looked up
    // in English.
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(s_devsim->WaitOnline(kTimeoutMs, 0));
    ASSERT_TRUE(s_devsim->WaitOnline(kTimeoutMs, 1));
    // A device that takes its time to install, so that the table shows the way to 100 %.
    DevsimLauncher slow({QStringLiteral("--install-ms"), QStringLiteral("3000"), QStringLiteral("--password"),
                         QStringLiteral("Slow@pass:1")});
    ASSERT_TRUE(slow.Start()) << qPrintable(slow.Error());
    // The record starts as that of simulated device 0 and is then pointed at the slow simulator.
    // UpdateDeviceURL follows the setters, because a URL built earlier would still carry the old
    // port and password.
    RefPtr<IVMSDataDEV> first = MakeDevice(0);
    first->SetIPPort(static_cast<uint16_t>(slow.httpPort()));
    first->SetPwd(slow.password());
    first->UpdateDeviceURL();
    RefPtr<IVMSDataDEV> second = MakeDevice(1);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, first.get()), 0);
    // Step 4 opens this device by its ID, so the record must be stored by then.
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, second.get()), 0);

    // 1. The device table with its upgrade column, and the upgrade from a file.
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    rows->Add(first.get());
    rows->Add(second.get());
    DeviceDataModel model(rows.get());
    QTableView table;
    table.setModel(&model);
    table.setItemDelegate(new VMSTableDevDelegate(&table, &table));
    for (int column : {DeviceDataModel::ColAddressMode, DeviceDataModel::ColModel,
                       DeviceDataModel::ColCloudId, DeviceDataModel::ColOperation, DeviceDataModel::ColSpare})
        table.hideColumn(column);
    table.resize(1000, 140);
    table.horizontalHeader()->setStretchLastSection(true);
    table.show();
    JXCUpdaterManager manager;
    // -1 means that no percent has been caught during the install yet; once one is stored, no
    // second picture is taken.
    int shownMidway = -1;
    // With the table as context object the lambda runs in the GUI thread, even if the signal is
    // emitted from another thread. That is needed here because it touches the model and grabs a
    // widget.
    QObject::connect(&manager, &JXCUpdaterManager::SignalProgress, &table, [&] {
        model.RefreshColume(DeviceDataModel::ColUpgrade);
        const int percent = first->GetUpgPecent();
        // A local upgrade counts the file transfer as 0 to 50 and the install as 50 to 100. A
        // value such as 60 therefore shows the device installing, while 50 and 100 are the borders
        // and do not count.
        if (first->GetUpgState() == VMS_UPG_UPGRADING && percent > 50 && percent < 100 && shownMidway < 0) {
            shownMidway = percent;
            SaveScreenshot(&table, QStringLiteral("maint-1-upgrade-progress"));
        }
    });
    UpgradeDialog upgrade(&manager);
    upgrade.SetDevice(first.get());
    // Controls are found by object name. If one is renamed in the form, findChild returns null and
    // this line crashes instead of reporting a failed check.
    upgrade.findChild<QLineEdit*>(QStringLiteral("edtUPgradeRom"))->setText(Firmware("walkthrough.bin"));
    upgrade.show();
    SaveScreenshot(&upgrade, QStringLiteral("maint-0-upgrade-dialog"));
    QTest::mouseClick(upgrade.findChild<QPushButton*>(QStringLiteral("btnUpgrade")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->GetUpgState() == VMS_UPG_SUCCESS; }, kTimeoutMs));
    // The state in the record can change before the last queued progress signals are delivered.
    // This short turn of the event loop lets them arrive before the table is refreshed and the
    // results are checked.
    QTest::qWait(50);
    model.RefreshColume(DeviceDataModel::ColUpgrade);
    EXPECT_EQ(first->GetUpgPecent(), 100);
    // Still -1 if no signal arrived during the install, so this also proves that progress was
    // reported between start and end.
    EXPECT_GT(shownMidway, 50);
    SaveScreenshot(&table, QStringLiteral("maint-2-upgrade-done"));
    // the device may still answer from before its restart: wait until it runs the new firmware
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return slow.WaitOnline(kTimeoutMs) && slow.Status().contains(kNewVersion); }, kTimeoutMs))
        << slow.Status().toStdString();

    // 2. A new address for the second device, found by the LAN search, on loopback.
    NetModifyPacket::Endpoints endpoints;
    // The request goes straight to the simulator's UDP port on loopback. The two local ports are
    // 0, the value with which a socket bind gets a free port from the system, so fixed ports
    // cannot collide.
    endpoints.destination = QHostAddress(QHostAddress::LocalHost);
    endpoints.destinationPort = static_cast<quint16>(s_devsim->udpPort());
    endpoints.sendPort = 0;
    endpoints.replyPort = 0;
    ModifyIPForm::SetEndpoints(endpoints);
    RefPtr<IVMSDataDEVSrh> searched(IVMSDataDEVSrh::CreateObject());
    searched->SetIP(QStringLiteral("127.0.0.1"));
    searched->SetGateway(QStringLiteral("127.0.0.1"));
    searched->SetSubMask(QStringLiteral("255.0.0.0"));
    searched->setMajorDNS(QStringLiteral("127.0.0.53"));
    searched->setMinorDNS(QStringLiteral("0.0.0.0"));
    searched->SetDHCP(2);
    // The MAC address belongs to simulated device 1, the one behind the second record; the
    // password typed below must be that of the same device.
    searched->SetMacAddr(s_devsim->mac(1));
    searched->SetNetWorkCardIP(QStringLiteral("127.0.0.1"));
    ModifyIPForm modify;
    modify.SetSearchDevice(searched.get());
    modify.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modify));
    // The fields are edited only after the form has filled them, as a later fill could overwrite
    // the new values.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !modify.findChild<QLineEdit*>(QStringLiteral("edtMacAddr"))->text().isEmpty(); }));
    modify.findChild<QLineEdit*>(QStringLiteral("edtAdminPwd"))->setText(s_devsim->password(1));
    modify.findChild<ZODUD::IPEditWidget*>(QStringLiteral("edtSubnetMask"))
        ->setText(QStringLiteral("255.255.0.0"));
    modify.findChild<ZODUD::IPEditWidget*>(QStringLiteral("edtGateway"))
        ->setText(QStringLiteral("127.0.1.1"));
    SaveScreenshot(&modify, QStringLiteral("maint-3-modify-address"));
    // Created before the click, so that an acceptance during the click is recorded too.
    QSignalSpy modified(&modify, &ModifyIPForm::accepted);
    QTest::mouseClick(modify.findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    // the device's reply is polled while the client runs on
    EXPECT_TRUE(QTest::qWaitFor([&modified] { return modified.size() == 1; }, 10000));

    // 3. A new device that is not activated yet gets its first password.
    DevsimLauncher fresh({QStringLiteral("--inactive")});
    ASSERT_TRUE(fresh.Start()) << qPrintable(fresh.Error());
    CDlgActive activate;
    activate.show();
    QTest::keyClicks(activate.findChild<QLineEdit*>(QStringLiteral("editPassword")),
                     QStringLiteral("First@pass9"));
    QTest::keyClicks(activate.findChild<QLineEdit*>(QStringLiteral("editPasswordConfirm")),
                     QStringLiteral("First@pass9"));
    SaveScreenshot(&activate, QStringLiteral("maint-4-activate"));
    activate.OnConfirm();
    ASSERT_EQ(activate.GetPassword(), QStringLiteral("First@pass9"));
    // The dialog supplies the password, and this static call sends it to the new device; 0 means
    // success.
    ASSERT_EQ(CDlgActive::ActivateDevice(fresh.CgiUrl(false, QStringLiteral("admin"), QString()),
                                         activate.GetPassword()),
              0);

    // 4. The remote configuration of the re-addressed device: a channel gets a name.
    QWidget page;
    ASSERT_TRUE(RemoteConfigurationDialog::CanOpen(static_cast<int>(second->GetID())));
    auto* config = new RemoteConfigurationDialog(&page);
    // OpenDevice only starts the load. The pages may be read once IsIdle is true again, which is
    // what the wait below is for.
    ASSERT_TRUE(config->OpenDevice(static_cast<int>(second->GetID())));
    config->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return RemoteConfigurationDialog::IsIdle(); }, kTimeoutMs));
    auto* widget = qobject_cast<RemoteConfigWidget*>(RemoteConfigurationDialog::ConfigWidget());
    ASSERT_NE(widget, nullptr);
    SaveScreenshot(config, QStringLiteral("maint-5-remote-config-network"));
    // The channel page is brought to the front first, because a save covers the current page.
    widget->findChild<QTabWidget*>(QStringLiteral("tabsRemoteConfig"))
        ->setCurrentIndex(RemoteConfigWidget::PageChannels);
    auto* channels = widget->findChild<QTableWidget*>(QStringLiteral("tblConfigChannels"));
    // Must hold before the cell is used: item() returns null for a cell that does not exist.
    ASSERT_EQ(channels->rowCount(), 1);
    channels->item(0, 1)->setText(QStringLiteral("Loading bay"));
    QSignalSpy saved(widget, &RemoteConfigWidget::saved);
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("btnConfigSave")), Qt::LeftButton);
    // wait() needs a signal that arrives while it runs, so the result of the save has to come
    // through the event loop and not during the click.
    ASSERT_TRUE(saved.wait(kTimeoutMs));
    // The second argument of the signal is the result of the save, 0 for success.
    EXPECT_EQ(saved[0][1].toInt(), 0);
    SaveScreenshot(config, QStringLiteral("maint-6-remote-config-channels"));
    config->CloseRemoteDevice();
    QCoreApplication::removeTranslator(&translator);
}
