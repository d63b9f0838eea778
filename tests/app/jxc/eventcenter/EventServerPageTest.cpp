#include "RulesFixture.h"

#include "base/DeviceTypeText.h"
#include "eventcenter/servers/EventServerTables.h"
#include "eventcenter/servers/PageEventServerManager.h"
#include "support/DevsimLauncher.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/VMSDelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace {
using WidgetClicks::ClickCenter;

// The device row's third icon: its web page.
constexpr int kWebAction = 2;

class EventServerPageTest : public RulesFixture
{
protected:
    void TearDown() override
    {
        DesktopOpener::SetHandler(nullptr);
        m_page.reset();
        RulesFixture::TearDown();
    }
    // A device of our protocol stored at 127.0.0.1 and that port.
    void StoreDevice(const QString& name, uint16_t type, uint16_t port, const QString& user = QString(),
                     const QString& password = QString())
    {
        RefPtr<IVMSDataDEV> record(IVMSDataDEV::CreateObject());
        record->SetName(name);
        record->SetType(type);
        record->SetIOTDev(type == VMS_DEV_IOT);
        record->SetProtocal(QStringLiteral("tovi"));
        record->SetAddress(QStringLiteral("127.0.0.1"));
        record->SetIPPort(port);
        record->SetUser(user);
        record->SetPwd(password);
        record->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, record.get()), 0);
    }
    // The pages the browser is asked to open go to m_opened instead.
    void CatchBrowser()
    {
        DesktopOpener::SetHandler([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }
    void Open()
    {
        m_page = std::make_unique<PageEventServerManager>();
        m_page->SetServer(m_server);
        m_page->resize(1200, 800);
        m_page->show();
        Sync();
    }
    QStringList Column(QTableView* table, int column) const
    {
        QStringList texts;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            texts << table->model()->index(row, column).data().toString();
        texts.sort();
        return texts;
    }
    bool ServerOnline(const QString& name) const
    {
        QAbstractItemModel* model = m_page->ServerTable()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, EventServerModel::ColName).data().toString() == name)
                return model->index(row, EventServerModel::ColOnline).data().toBool();
        }
        return false;
    }
    // Clicks the icon of a device row's action where the delegate paints it; false without that icon.
    bool ClickDeviceAction(int row, int action)
    {
        QTableView* table = m_page->DeviceTable();
        const QModelIndex index = table->model()->index(row, EventDeviceModel::ColOperation);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        const auto icons = static_cast<VMSDelegate*>(table->itemDelegate())->ActionRects(option, index);
        const auto icon = std::find_if(icons.cbegin(), icons.cend(),
                                       [action](const auto& shown) { return shown.number == action; });
        if (icon == icons.cend())
            return false;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icon->rect.center());
        return true;
    }
    int DeviceRows() const
    {
        RefPtr<IVMSList> all(IVMSList::CreateObject());
        JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, all.get());
        return all->GetCount();
    }

    std::unique_ptr<PageEventServerManager> m_page;
    QList<QUrl> m_opened;
};
} // namespace

TEST(EventServerRulesTest, WhatGoesInWhichTableAndTheFilterPattern)
{
    const struct
    {
        uint16_t type;
        const char* protocol;
        bool server;
        bool device;
    } rows[] = {{51, "tovi", true, false}, {50, "tovi", false, false}, {0, "onvif", false, false},
                {1, "RTSP", false, false}, {0, "tovi", false, true},   {3, "tovi", false, true}};
    for (const auto& row : rows) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetType(row.type);
        device->SetProtocal(QLatin1String(row.protocol));
        EXPECT_EQ(PageEventServerManager::BelongsInServerTable(device.get()), row.server) << row.type;
        EXPECT_EQ(PageEventServerManager::BelongsInDeviceTable(device.get()), row.device) << row.type;
    }
    EXPECT_EQ(PageEventServerManager::FilterPattern(QStringLiteral("  gate   yard ")),
              QStringLiteral(".*gate.*|.*yard.*"));
    EXPECT_TRUE(PageEventServerManager::FilterPattern(QString()).isEmpty());
    // An event server in the device table's type column is an unknown type, a record server is not.
    const auto typeText = [](int type) {
        return DeviceTypeText(AsDeviceType(type), DeviceTypeWords::Events);
    };
    EXPECT_EQ(typeText(51), typeText(99));
    EXPECT_NE(typeText(50), typeText(51));
    EXPECT_EQ(EventDeviceDelegate::StateText(0, true),
              QCoreApplication::translate("QObject", "K6557_Disconnect"));
}

TEST_F(EventServerPageTest, ListsTheSimulatorsEventServerAndItsDevicesAndAssignsThem)
{
    DevsimLauncher server({QStringLiteral("--type"), QStringLiteral("event-server")});
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    // The simulator's event server as the add dialog stores it, and a camera.
    RefPtr<IVMSDataDEV> record(IVMSDataDEV::CreateObject());
    record->SetName(QStringLiteral("Site events"));
    record->SetType(PageEventServerManager::kEventServerType);
    record->SetProtocal(QStringLiteral("tovi"));
    record->SetAddress(QStringLiteral("127.0.0.1"));
    record->SetIPPort(uint16_t(server.httpPort()));
    record->SetUser(server.user());
    record->SetPwd(server.password());
    record->SetEnableDele(true);
    record->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, record.get()), 0);
    const uint32_t camera = AddDevice(QStringLiteral("Gate cam"), 1, VMS_DEV_IPC, 9100);
    Open();

    // The built-in server is made once, undeletable, beside the simulator's.
    ASSERT_TRUE(WaitFor([this] { return m_page->ServerTable()->model()->rowCount() == 2; }));
    EXPECT_EQ(Column(m_page->ServerTable(), EventServerModel::ColName),
              (QStringList{QStringLiteral("Event Server"), QStringLiteral("Site events")}));
    EXPECT_EQ(m_page->ServerPicker()->count(), 2);
    EXPECT_EQ(Column(m_page->DeviceTable(), EventDeviceModel::ColName),
              QStringList{QStringLiteral("Gate cam")});
    EXPECT_EQ(m_page->DeviceTable()->model()->index(0, EventDeviceModel::ColServer).data().toString(),
              QCoreApplication::translate("QObject", "K5020_Unallocated"));
    EXPECT_EQ(m_page->Counter()->text(), QStringLiteral("Showing 1 of 1"));
    // The simulator's server logs in and shows on line; the built-in one is this local server itself.
    EXPECT_TRUE(WaitFor(
        [this] {
            return ServerOnline(QStringLiteral("Site events")) &&
                   ServerOnline(QStringLiteral("Event Server"));
        },
        15000))
        << ServerOnline(QStringLiteral("Site events")) << ServerOnline(QStringLiteral("Event Server"));

    // Checked camera, picked server, Assign: the store keeps it and the row names the server.
    EXPECT_FALSE(m_page->AssignButton()->isEnabled());
    QTableView* table = m_page->DeviceTable();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      VMSDelegate::CheckRect(table->visualRect(table->model()->index(0, 0))).center());
    ASSERT_TRUE(m_page->AssignButton()->isEnabled());
    m_page->ServerPicker()->setCurrentIndex(m_page->ServerPicker()->findText(QStringLiteral("Site events")));
    ClickCenter(m_page->AssignButton());
    ASSERT_TRUE(WaitFor([this] {
        return m_page->DeviceTable()->model()->index(0, EventDeviceModel::ColServer).data().toString() ==
               QStringLiteral("Site events");
    }));
    RefPtr<IVMSData> stored;
    ASSERT_EQ(JXCGetVMSObject(m_server, VMS_OBJ_DEV, camera, stored.out()), 0);
    EXPECT_EQ(static_cast<IVMSDataDEV*>(stored.get())->GetEventSVR(), record->GetID());

    // The built-in server cannot be deleted; a second page load makes no second one.
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, all.get());
    int builtins = 0;
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* device = static_cast<const IVMSDataDEV*>(all->At(i));
        if (device->GetType() == 51 && device->GetAddress() == QStringLiteral("127.0.0.1") &&
            device->GetIPPort() == 8432) {
            ++builtins;
            EXPECT_FALSE(device->GetEnableDele());
        }
    }
    EXPECT_EQ(builtins, 1);
    const int devices = DeviceRows();
    m_page.reset();
    Open();
    ASSERT_TRUE(WaitFor([this] { return m_page->ServerTable()->model()->rowCount() == 2; }));
    EXPECT_EQ(DeviceRows(), devices);

    // The filter keeps the words' rows; Clear unassigns the checked camera.
    QTest::keyClicks(m_page->Filter(), QStringLiteral("nothing"));
    EXPECT_EQ(m_page->Counter()->text(), QStringLiteral("Showing 0 of 1"));
    m_page->Filter()->clear();
    table = m_page->DeviceTable();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      VMSDelegate::CheckRect(table->visualRect(table->model()->index(0, 0))).center());
    ClickCenter(m_page->ClearButton());
    ASSERT_TRUE(WaitFor([this, camera] {
        RefPtr<IVMSData> now;
        JXCGetVMSObject(m_server, VMS_OBJ_DEV, camera, now.out());
        return now && static_cast<IVMSDataDEV*>(now.get())->GetEventSVR() == 0;
    }));
}

// The web icon of a device row opens the device's own page, as the device page does: its address and
// port, never its user and password.
TEST_F(EventServerPageTest, TheWebIconOpensTheDevicesPageWithoutItsPassword)
{
    DevsimLauncher camera;
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    StoreDevice(QStringLiteral("Web cam"), VMS_DEV_IPC, uint16_t(camera.httpPort()), camera.user(),
                camera.password());
    CatchBrowser();
    Open();
    QTableView* table = m_page->DeviceTable();
    ASSERT_TRUE(WaitFor(
        [table] {
            return table->model()->rowCount() == 1 &&
                   table->model()->index(0, EventDeviceModel::ColOnline).data().toInt() == 1;
        },
        15000));
    ASSERT_TRUE(ClickDeviceAction(0, kWebAction));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(camera.httpPort())));
    EXPECT_FALSE(m_opened.first().toString().contains(camera.password()));
    EXPECT_TRUE(m_opened.first().userInfo().isEmpty());
}

// An IoT device has no web page of its own: the web icon refuses it as the device page does, and opens
// nothing. Nor does an event server serve it: assigned, it keeps no server and the notice says why.
TEST_F(EventServerPageTest, TheWebIconAndAssignRefuseAnIotDevice)
{
    StoreDevice(QStringLiteral("Door sensor"), VMS_DEV_IOT, 1);
    CatchBrowser();
    Open();
    QTableView* table = m_page->DeviceTable();
    ASSERT_TRUE(WaitFor([table] { return table->model()->rowCount() == 1; }));
    TakeNotices();
    ASSERT_TRUE(ClickDeviceAction(0, kWebAction));
    QStringList notices;
    ASSERT_TRUE(WaitFor([this, &notices] {
        notices += TakeNotices();
        return !notices.isEmpty();
    }));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(notices.join(QLatin1Char('\n')).contains(QObject::tr("K8742_IOTDeviceNoSupport")))
        << notices.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(WaitFor([this] { return m_page->ServerPicker()->count() > 0; }));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      VMSDelegate::CheckRect(table->visualRect(table->model()->index(0, 0))).center());
    ASSERT_TRUE(m_page->AssignButton()->isEnabled());
    ClickCenter(m_page->AssignButton());
    EXPECT_EQ(TakeNotices(), QStringList{QObject::tr("K4505_Fail") + QStringLiteral(": ") +
                                         QObject::tr("K8742_IOTDeviceNoSupport")});
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, all.get());
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* device = static_cast<const IVMSDataDEV*>(all->At(i));
        if (device->IsIOTDev())
            EXPECT_EQ(device->GetEventSVR(), 0u);
    }
}
