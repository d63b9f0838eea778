// The operator's way in: search the LAN, see the simulator, add it with its password, and find it online
// in the device page's list.
#include "AddDeviceFixture.h"

#include "device/AddDeviceDialog.h"
#include "device/DevManagerForm.h"
#include "device/DeviceDataModel.h"
#include "device/DeviceLanSearch.h"
#include "device/DeviceSearchProbe.h"
#include "device/SearchDataModel.h"

#include "shell/JXCDispatcher.h"
#include "shell/ServerNotifyRouter.h"
#include "shell/VMSAppEvent.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {
// An upper limit for each wait, not a delay: the waits end as soon as their condition holds.
constexpr int kWaitMs = 20000;
constexpr int kWatchPeriodMs = 300;
} // namespace

// Carries server notices to the widgets: the callback translates a notice into an event, and the
// event is dispatched on the thread of the application object. Without this bridge the device page
// would not hear of the added device through these notices.
class OperatorFlowTest : public AddDeviceFixture
{
protected:
    // Server notices become application events on the GUI thread, as the application object makes them.
    void SetUp() override
    {
        AddDeviceFixture::SetUp();
        JXCSetDeviceWatchPeriod(kWatchPeriodMs);
        m_router = std::make_unique<ServerNotifyRouter>();
        m_callback.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* record, IJXRef* object) {
            VMSAppEvent* event = m_router->Translate(code, record, object, true);
            if (event) {
                // With qApp as context the call is queued when the notice comes from another
                // thread and runs at once on the GUI thread. The lambda owns the event and deletes
                // it after dispatch.
                QMetaObject::invokeMethod(qApp, [event] {
                    DispatchAppEvent(event);
                    delete event;
                });
            }
            return 0L;
        }));
        // Attached last, as notices may arrive from here on and the callback needs the router.
        ASSERT_EQ(JXCAttachServer(m_server, m_callback.get()), 0);
    }
    // Events still queued after the fixture's own teardown are run here, while the router and
    // callback exist; an event whose lambda never ran would not be deleted.
    void TearDown() override
    {
        AddDeviceFixture::TearDown();
        QCoreApplication::processEvents();
    }

    // Declared before the callback, so it is destroyed after it: the callback's lambda uses the
    // router.
    std::unique_ptr<ServerNotifyRouter> m_router;
    RefPtr<IJXCallback> m_callback;
};

TEST_F(OperatorFlowTest, SearchFindsTheSimulatorWhichIsAddedAndShownOnline)
{
    // Confines the search to the loopback address and the simulator's UDP port, with no broadcasts
    // and no ONVIF targets, so real devices on the network can't add rows and the count of exactly
    // one holds.
    JXProbeOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.interfaceBroadcasts = false;
    options.toviPort = static_cast<uint16_t>(s_devsim->udpPort());
    options.onvifTargets.clear();
    options.durationMs = 1000;
    ASSERT_EQ(DeviceSearchProbe::Install(m_server, options), 0);

    DevManagerForm page;
    page.SetServer(m_server);
    JXCSyncronizeData(m_server, -1, true);

    // The search panel: the search button and the table over the search rows.
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), &panel);
    auto* table = new QTableView(&panel);
    layout->addWidget(searchButton);
    layout->addWidget(table);
    SearchDataModel rows;
    table->setModel(&rows);
    DeviceLanSearch search(&rows);
    search.SetServer(m_server);
    search.SetWidgets(table, searchButton);
    QObject::connect(searchButton, &QPushButton::clicked, &search,
                     [&search] { search.Start({DeviceLanSearch::kProtocolTovi}); });
    panel.resize(900, 300);
    panel.show();

    // The spy exists before the click, so a search that finishes quickly is not missed.
    QSignalSpy finished(&search, &DeviceLanSearch::SigSearchFinished);
    QTest::mouseClick(searchButton, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(rows.GetRowCount(), 1);
    EXPECT_EQ(rows.data(rows.index(0, 1)).toString(), QStringLiteral("127.0.0.1"));

    // The operator checks the row and adds it, typing the device's password.
    rows.SetRowChecked(0, true);
    RefPtr<IVMSArray> chosen(IVMSArray::CreateObject());
    for (int row = 0; row < rows.GetRowCount(); ++row) {
        auto* found = dynamic_cast<IVMSDataDEVSrh*>(rows.GetRowData(row));
        if (!found || !rows.IsRowChecked(row))
            continue;
        RefPtr<IVMSDataDEV> device(dynamic_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
        found->GetData(device.get());
        chosen->Add(device.get());
    }
    {
        AddDeviceDialog dialog(&page, ADD_MODE_SEARCH, chosen.get(), 0);
        // Modeless, so that the test can go on to type and click in the open dialog.
        dialog.exec(ZODUD::ShowModeless);
        QTest::keyClicks(Child<QLineEdit>(dialog.GetCurrentForm(), "m_EdtDevPwd"), s_devsim->password());
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), 1);
    }
    const auto stored = StoredDevices();
    ASSERT_EQ(stored.size(), 1u);
    const uint32_t id = stored.front()->GetID();
    // The row is awaited first, because the next check dereferences it. The online state comes
    // later, once the device watch has reached the simulator.
    QTRY_VERIFY_WITH_TIMEOUT(page.GetDeviceModel()->GetRowDataByID(id) != nullptr, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        dynamic_cast<IVMSDataDEV*>(page.GetDeviceModel()->GetRowDataByID(id))->IsOnline(), 1, kWaitMs);

    // Searching again marks the simulator as added.
    QTest::mouseClick(searchButton, Qt::LeftButton);
    // Waits for a new signal; the one from the first search doesn't satisfy it.
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(rows.GetRowCount(), 1);
    EXPECT_EQ(rows.data(rows.index(0, 8)).toBool(), true);
}
