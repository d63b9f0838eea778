#include "MaintFixture.h"

#include "base/DevicesStatusServices.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/tools/CheckSharedDeviceAccess.h"

#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloud.h"
#include "JXConfig/CJXChannelsName.h"
#include "Kelvar/RemoteConfigSession.h"
#include "Kelvar/RemoteConfigWidget.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstddef>
#include <functional>

namespace {
constexpr int kLoadTimeoutMs = 15000;
constexpr int kRunLimitMs = 2 * kLoadTimeoutMs;

// A share of the whole device with the rights the test gives; the device's clock is read from the device.
class ShareRights : public SharedDeviceSource
{
public:
    QString rights;
    int GetDeviceInfo(const QString&, const QString&, const QString&, SharedDeviceInfo& info) override
    {
        info.shareKind = SharedDeviceInfo::WholeDevice;
        info.rules.rights = rights;
        return 0;
    }
    int GetSubdevList(const QString&, const QString&, const QString&,
                      std::vector<SharedChannelInfo>&) override
    {
        return -1;
    }
};

class RemoteConfigurationTest : public MaintFixture
{
protected:
    RemoteConfigurationTest() : MaintFixture(true) {}

    void TearDown() override
    {
        RemoteConfigurationDialog::DestroyAll();
        SetSharedDeviceSource(nullptr);
        MaintFixture::TearDown();
    }

    int Store(int index, const QString& protocol = QStringLiteral("tovi"))
    {
        RefPtr<IVMSDataDEV> device = MakeDevice(index);
        device->SetProtocal(protocol);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
        return static_cast<int>(device->GetID());
    }

    // Device index shared with the account: the share is judged by the source set with SetSharedDeviceSource.
    int StoreShared(int index)
    {
        RefPtr<IVMSDataCloud> account(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("sharer"));
        account->SetPwd(QStringLiteral("secret"));
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CLOUD, account.get()), 0);
        RefPtr<IVMSDataDEV> device = MakeDevice(index);
        device->SetFromShare(true);
        device->SetCloud(account->GetID());
        device->SetCloudID(QStringLiteral("SHARE%1").arg(index));
        // Reached at its own address, not through a tunnel.
        device->SetCloudLoginType(IVMSDataDEV::kCloudLoginDirect);
        device->UpdateDeviceURL();
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
        return static_cast<int>(device->GetID());
    }

    struct RunOutcome
    {
        int result = -2;
        bool stuck = false;
    };

    // The opener's steps as a page takes them (Run: CanOpen, a new dialog, OpenDevice, the modal exec,
    // CloseRemoteDevice). Inside the dialog's modal loop `act` is offered the shown session dialog every
    // 20 ms until it answers true. A run still inside exec long after any load's answer is ended from
    // outside and counted as stuck.
    static RunOutcome RunAsPage(QWidget* page, int id,
                                const std::function<bool(RemoteConfigurationDialog*)>& act = {})
    {
        RunOutcome outcome;
        QTimer actor;
        QObject::connect(&actor, &QTimer::timeout, [&] {
            RemoteConfigurationDialog* dialog = RemoteConfigurationDialog::SessionDialog();
            if (act && dialog && dialog->isVisible() && act(dialog))
                actor.stop();
        });
        actor.start(20);
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            outcome.stuck = true;
            if (RemoteConfigurationDialog* dialog = RemoteConfigurationDialog::SessionDialog())
                dialog->done(-5);
        });
        rescue.start(kRunLimitMs);
        outcome.result = RemoteConfigurationDialog::Run(page, id);
        return outcome;
    }

    // The operator closes the dialog from its title bar.
    static void ClickClose(RemoteConfigurationDialog* dialog)
    {
        QPushButton* close = dialog->GetTitleBar()->GetCloseButton();
        QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    }

    static QStringList DeviceChannelNames(int index)
    {
        RefPtr<IVMSDataDEV> device = MakeDevice(index);
        CJXChannelsName names;
        JXDEVICE handle = device->Open(nullptr, nullptr);
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(JXDeviceIoControl(handle, JXDEV_IO_GET_CHANNELS_NAME, nullptr, &names, 5000), 0);
        device->Close(handle);
        QStringList list;
        for (int i = 0; i < names.GetCount(); ++i)
            list << names.GetChannelName(i);
        return list;
    }
};
} // namespace

TEST_F(RemoteConfigurationTest, DeviceRecordLayout)
{
    EXPECT_EQ(offsetof(RemoteConfigDeviceInfo, deviceUrl), 8u);
    EXPECT_EQ(offsetof(RemoteConfigDeviceInfo, cgiUrl), 264u);
    EXPECT_EQ(offsetof(RemoteConfigDeviceInfo, ability), 776u);
    EXPECT_EQ(offsetof(RemoteConfigDeviceInfo, accessKey), 904u);
    EXPECT_EQ(offsetof(RemoteConfigDeviceInfo, accessKey2), 1160u);
    EXPECT_EQ(offsetof(RemoteConfigDeviceInfo, iot), 1416u);
    RemoteConfigDeviceInfo info;
    RemoteConfigurationDialog::FillDeviceInfo(info, QString(300, QLatin1Char('u')),
                                              QStringLiteral("http://c/"), QStringLiteral("1234"), true);
    EXPECT_EQ(qstrlen(info.deviceUrl), 255u);
    EXPECT_STREQ(info.accessKey, "1234");
    EXPECT_STREQ(info.accessKey2, "1234");
    EXPECT_EQ(info.iot, 1);
    RemoteConfigurationDialog::FillDeviceInfo(info, QStringLiteral("u"), QStringLiteral("c"), QString(),
                                              false);
    EXPECT_EQ(info.accessKey[0], '\0');
    EXPECT_EQ(info.iot, 0);
}

TEST_F(RemoteConfigurationTest, ChannelNameEditedInTheDialogReachesTheDevice)
{
    const int id = Store(0);
    ASSERT_TRUE(RemoteConfigurationDialog::CanOpen(id));
    QWidget page;
    auto* dialog = new RemoteConfigurationDialog(&page);
    ASSERT_TRUE(dialog->OpenDevice(id));
    EXPECT_FALSE(RemoteConfigurationDialog::IsIdle());
    ASSERT_TRUE(QTest::qWaitFor([] { return RemoteConfigurationDialog::IsIdle(); }, kLoadTimeoutMs));
    auto* widget = qobject_cast<RemoteConfigWidget*>(RemoteConfigurationDialog::ConfigWidget());
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isEnabled());

    auto* table = widget->findChild<QTableWidget*>(QStringLiteral("tblConfigChannels"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Channel 01"));
    table->item(0, 1)->setText(QStringLiteral("Front door"));
    widget->findChild<QTabWidget*>(QStringLiteral("tabsRemoteConfig"))
        ->setCurrentIndex(RemoteConfigWidget::PageChannels);
    QSignalSpy saved(widget, &RemoteConfigWidget::saved);
    ASSERT_TRUE(widget->SaveCurrentPage());
    ASSERT_TRUE(saved.wait(kLoadTimeoutMs));
    EXPECT_EQ(saved[0][1].toInt(), 0);
    EXPECT_EQ(DeviceChannelNames(0), QStringList{QStringLiteral("Front door")});

    // A name the device would refuse is refused before it is sent.
    table->item(0, 1)->setText(QString(40, QLatin1Char('n')));
    EXPECT_FALSE(widget->SaveCurrentPage());
    EXPECT_EQ(DeviceChannelNames(0), QStringList{QStringLiteral("Front door")});

    // A lost and restored connection shows and hides the reconnect notice.
    QCoreApplication::postEvent(dialog, new QEvent(QEvent::Type(dialog->ReconnectShownType())));
    QCoreApplication::processEvents();
    ASSERT_NE(dialog->ReconnectNotice(), nullptr);
    EXPECT_TRUE(dialog->ReconnectNotice()->isVisible());
    EXPECT_EQ(dialog->ReconnectNotice()->Message(), ZodudDialog::tr("K6822_ReConnect"));
    EXPECT_EQ(dialog->ReconnectNotice()->size(), QSize(440, 180));
    QCoreApplication::postEvent(dialog, new QEvent(QEvent::Type(dialog->ReconnectHiddenType())));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->ReconnectNotice()->isVisible());

    dialog->CloseRemoteDevice();
    EXPECT_FALSE(widget->isEnabled());
    // The next session deletes the previous dialog and keeps the widget.
    QPointer<RemoteConfigurationDialog> previous(dialog);
    ASSERT_TRUE(RemoteConfigurationDialog::CanOpen(id));
    auto* next = new RemoteConfigurationDialog(&page);
    ASSERT_TRUE(next->OpenDevice(id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return previous.isNull(); }));
    EXPECT_EQ(RemoteConfigurationDialog::ConfigWidget(), widget);
    ASSERT_TRUE(QTest::qWaitFor([] { return RemoteConfigurationDialog::IsIdle(); }, kLoadTimeoutMs));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Front door"));
    next->CloseRemoteDevice();
}

TEST_F(RemoteConfigurationTest, RefusedDevicesLeaveTheSessionIdle)
{
    RefPtr<IVMSDataDEV> offline = MakeDevice(0);
    offline->SetOnline(0);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, offline.get()), 0);
    const int rtsp = Store(1, QStringLiteral("rtsp"));
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QStringList boxes;
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        boxes << text;
        return int(QMessageBox::Ok);
    });
    QWidget page;
    for (const int id : {static_cast<int>(offline->GetID()), rtsp, 9999}) {
        ASSERT_TRUE(RemoteConfigurationDialog::CanOpen(id));
        auto* dialog = new RemoteConfigurationDialog(&page);
        EXPECT_FALSE(dialog->OpenDevice(id)) << id;
        EXPECT_TRUE(RemoteConfigurationDialog::IsIdle()) << id;
    }
    ZODUD::MessageBox::SetAnswerer(nullptr);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QStringLiteral("K1005_DevOffline")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], VMSTranslator::Text(QStringLiteral("K6865_DeviceNoSupportFunction")));
}

// The online state the opener knows (the device page's row) decides, not the one stored with the record.
TEST_F(RemoteConfigurationTest, TheOpenersOnlineStateDecides)
{
    const int id = Store(0);
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QWidget page;
    ASSERT_TRUE(RemoteConfigurationDialog::CanOpen(id));
    auto* dialog = new RemoteConfigurationDialog(&page);
    EXPECT_FALSE(dialog->OpenDevice(id, 0));
    EXPECT_TRUE(RemoteConfigurationDialog::IsIdle());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QStringLiteral("K1005_DevOffline")));
}

TEST_F(RemoteConfigurationTest, PageClosingDuringALoadDoesNotLockOut)
{
    const int first = Store(0);
    const int second = Store(1);
    // The device answers nothing for a while: the load stays under way.
    ASSERT_TRUE(s_devsim->SetOffline(true, 0, 0));
    auto page = std::make_unique<QWidget>();
    auto* dialog = new RemoteConfigurationDialog(page.get());
    ASSERT_TRUE(dialog->OpenDevice(first));
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    EXPECT_FALSE(RemoteConfigurationDialog::CanOpen(first));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(RemoteConfigurationDialog::CanOpen(second));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0][1].toString().contains(QStringLiteral("Camera 1")));

    // The device page closes while the load runs.
    RemoteConfigurationDialog::DestroyAll();
    page.reset();
    ASSERT_TRUE(s_devsim->SetOffline(false, 0, 0));
    EXPECT_TRUE(RemoteConfigurationDialog::IsIdle());
    EXPECT_TRUE(RemoteConfigurationDialog::CanOpen(second));
    QWidget again;
    auto* next = new RemoteConfigurationDialog(&again);
    ASSERT_TRUE(next->OpenDevice(second));
    ASSERT_TRUE(QTest::qWaitFor([] { return RemoteConfigurationDialog::IsIdle(); }, kLoadTimeoutMs));
    EXPECT_TRUE(RemoteConfigurationDialog::ConfigWidget()->isEnabled());
    next->CloseRemoteDevice();
}

// The device page closing while a silent device keeps the load waiting: the GUI thread goes on at once and
// the session stays busy until the worker gives up; then the dialog goes and the next device loads.
TEST_F(RemoteConfigurationTest, PageClosingDuringASilentLoadLeavesTheWorkerToEnd)
{
    const int first = Store(0);
    const int second = Store(1);
    ASSERT_TRUE(s_devsim->SetOffline(true, 0, 0));
    QWidget page;
    QPointer<RemoteConfigurationDialog> dialog = new RemoteConfigurationDialog(&page);
    ASSERT_TRUE(dialog->OpenDevice(first));
    RemoteConfigurationDialog::DestroyAll();
    // Not joined: the load still waits on the device and the dialog is kept for its worker.
    EXPECT_FALSE(RemoteConfigurationDialog::IsIdle());
    EXPECT_TRUE(dialog);
    EXPECT_FALSE(RemoteConfigurationDialog::CanOpen(second));
    ASSERT_TRUE(s_devsim->SetOffline(false, 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kLoadTimeoutMs));
    EXPECT_TRUE(RemoteConfigurationDialog::IsIdle());

    ASSERT_TRUE(RemoteConfigurationDialog::CanOpen(second));
    auto* next = new RemoteConfigurationDialog(&page);
    ASSERT_TRUE(next->OpenDevice(second));
    ASSERT_TRUE(QTest::qWaitFor([] { return RemoteConfigurationDialog::IsIdle(); }, kLoadTimeoutMs));
    // The late failure of the first load did not reach the second dialog.
    EXPECT_TRUE(RemoteConfigurationDialog::ConfigWidget()->isEnabled());
    EXPECT_EQ(RemoteConfigurationDialog::SessionDialog(), next);
    next->CloseRemoteDevice();
}

// A load the device refuses ends the opener's modal run at once, with its notice; the next configuration
// then deletes that dialog and runs until the operator closes it.
TEST_F(RemoteConfigurationTest, AFailedLoadEndsTheOpenersRun)
{
    RefPtr<IVMSDataDEV> refusing = MakeDevice(1);
    refusing->SetUser(QStringLiteral("nobody"));
    refusing->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, refusing.get()), 0);
    const int good = Store(0);
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QWidget page;

    const RunOutcome failed = RunAsPage(&page, static_cast<int>(refusing->GetID()));
    EXPECT_FALSE(failed.stuck);
    EXPECT_EQ(failed.result, 0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0][1].toString().endsWith(VMSTranslator::Text(QStringLiteral("K0499_UpgNetErr"))));
    QPointer<RemoteConfigurationDialog> previous = RemoteConfigurationDialog::SessionDialog();
    ASSERT_TRUE(previous);
    EXPECT_FALSE(previous->isVisible());
    EXPECT_TRUE(RemoteConfigurationDialog::IsIdle());

    bool shownLoaded = false;
    const RunOutcome closed = RunAsPage(&page, good, [&](RemoteConfigurationDialog* dialog) {
        if (!RemoteConfigurationDialog::IsIdle())
            return false;
        shownLoaded = RemoteConfigurationDialog::ConfigWidget()->isEnabled();
        ClickClose(dialog);
        return true;
    });
    EXPECT_FALSE(closed.stuck);
    EXPECT_EQ(closed.result, 0);
    EXPECT_TRUE(shownLoaded);
    EXPECT_TRUE(previous.isNull());
    EXPECT_FALSE(RemoteConfigSession::Instance().IsOpen());
}

// The share of a shared device is judged after the dialog opens: granted, the pages load; refused, the
// opener's run ends with the reason.
TEST_F(RemoteConfigurationTest, ShareDecidesAfterTheDialogOpens)
{
    const int id = StoreShared(0);
    ShareRights source;
    SetSharedDeviceSource(&source);
    struct Case
    {
        const char* rights;
        const char* notice;
    };
    for (const Case& c : {Case{"1,2", nullptr}, Case{"1", "K8686_ShareNoPermission"}}) {
        source.rights = QString::fromLatin1(c.rights);
        QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
        QWidget page;
        bool shownLoaded = false;
        const RunOutcome outcome = RunAsPage(&page, id, [&](RemoteConfigurationDialog* dialog) {
            if (!RemoteConfigurationDialog::IsIdle())
                return false;
            shownLoaded = RemoteConfigurationDialog::ConfigWidget()->isEnabled();
            ClickClose(dialog);
            return true;
        });
        EXPECT_FALSE(outcome.stuck) << c.rights;
        EXPECT_EQ(outcome.result, 0) << c.rights;
        ASSERT_NE(RemoteConfigurationDialog::SessionDialog(), nullptr) << c.rights;
        EXPECT_FALSE(RemoteConfigurationDialog::SessionDialog()->isVisible()) << c.rights;
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1) << c.rights;
            EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QString::fromLatin1(c.notice)));
        } else {
            EXPECT_TRUE(shownLoaded) << c.rights;
            EXPECT_TRUE(notices.isEmpty()) << c.rights;
        }
        EXPECT_FALSE(RemoteConfigSession::Instance().IsOpen()) << c.rights;
        RemoteConfigurationDialog::DestroyAll();
    }
}

// A shared device that takes the connection and answers nothing keeps the worker waiting, not the GUI
// thread: the modal dialog's loop turns meanwhile. The clock it never told refuses the share once the read
// gives up, and the opener's run ends.
TEST_F(RemoteConfigurationTest, SilentSharedDeviceLeavesTheGuiThreadFree)
{
    const int id = StoreShared(0);
    ShareRights source;
    SetSharedDeviceSource(&source);
    ASSERT_TRUE(s_devsim->SetOffline(true, 0, 0));
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QWidget page;
    int turnsWhileLoading = 0;
    const RunOutcome outcome = RunAsPage(&page, id, [&](RemoteConfigurationDialog*) {
        if (!RemoteConfigurationDialog::IsIdle() && notices.isEmpty())
            ++turnsWhileLoading;
        return false;
    });
    ASSERT_TRUE(s_devsim->SetOffline(false, 0, 0));
    EXPECT_FALSE(outcome.stuck);
    EXPECT_GT(turnsWhileLoading, 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][1].toString(), VMSTranslator::Text(QStringLiteral("K8682_SharedDeviceNoSupport")));
    ASSERT_NE(RemoteConfigurationDialog::SessionDialog(), nullptr);
    EXPECT_FALSE(RemoteConfigurationDialog::SessionDialog()->isVisible());
}
