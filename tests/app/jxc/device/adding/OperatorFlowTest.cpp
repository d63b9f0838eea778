// The operator's way in: search the LAN, see the simulator, add it with its password, and find it online
// in the device page's list.
#include "AddDeviceFixture.h"

#include "device/adding/AddDeviceDialog.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/adding/DeviceSearchProbe.h"
#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/SearchDataModel.h"

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"
#include "support/ServerEventFeed.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/VMSPermWidget.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {
constexpr int kWaitMs = 20000;
// About 66 watch periods fit into kWaitMs, so the online state has many chances to arrive before a
// wait gives up.
constexpr int kWatchPeriodMs = 300;

void SaveScreenshot(QWidget* widget, const QString& name)
{
    // Without the variable nothing is written. The folder must already exist, because saving an
    // image does not create it.
    const QString dir = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

class OperatorFlowTest : public AddDeviceFixture
{
protected:
    // Server notices become application events on the GUI thread, as the application object makes them.
    void SetUp() override
    {
        AddDeviceFixture::SetUp();
        JXCSetDeviceWatchPeriod(kWatchPeriodMs);
        ASSERT_EQ(m_feed.Attach(m_server), 0);
    }
    void TearDown() override
    {
        AddDeviceFixture::TearDown();
        // Delivers events posted while the base fixture was shutting down, at a point where m_feed
        // still exists.
        QCoreApplication::processEvents();
    }

    ServerEventFeed m_feed;
};

TEST_F(OperatorFlowTest, SearchFindsTheSimulatorWhichIsAddedAndShownOnline)
{
    JXProbeOptions options;
    // Keeps the search on loopback: no interface broadcasts, no ONVIF targets, and the simulator's
    // own UDP port for the other protocol. This is what makes the exact row count below
    // predictable.
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.interfaceBroadcasts = false;
    options.toviPort = static_cast<uint16_t>(s_devsim->udpPort());
    options.onvifTargets.clear();
    options.durationMs = 1000;
    ASSERT_EQ(DeviceSearchProbe::Install(m_server, options), 0);

    DevManagerForm page;
    page.SetServer(m_server);
    JXCSyncronizeData(m_server, -1, true);
    page.resize(1400, 800);
    page.show();
    auto* search = page.findChild<DeviceLanSearch*>();
    ASSERT_TRUE(search);
    auto* table = Child<QTableView>(&page, "m_TblSearch");
    ASSERT_TRUE(table);
    // The table may show its model through a proxy. Checks and cell reads below use source rows,
    // so the proxy is unwrapped when there is one and the model is used directly otherwise.
    auto* rows =
        qobject_cast<SearchDataModel*>(qobject_cast<QAbstractProxyModel*>(table->model())
                                           ? qobject_cast<QAbstractProxyModel*>(table->model())->sourceModel()
                                           : table->model());
    ASSERT_TRUE(rows);
    Child<QCheckBox>(&page, "chkprotovi")->setChecked(true);
    Child<QCheckBox>(&page, "chkpronvif")->setChecked(false);

    // Connected before the click. Each wait() needs a new emission after it is called, so the
    // second search can reuse this spy without being satisfied by the first search's signal.
    QSignalSpy finished(search, &DeviceLanSearch::SigSearchFinished);
    QTest::mouseClick(Child<QPushButton>(&page, "m_BtnSearch"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(rows->GetRowCount(), 1);
    EXPECT_EQ(rows->data(rows->index(0, 1)).toString(), QStringLiteral("127.0.0.1"));
    // The view must show the row too, not just the source model behind it.
    EXPECT_EQ(table->model()->rowCount(), 1);
    SaveScreenshot(&page, QStringLiteral("device-page-search"));

    // The operator checks the row and adds it, typing the device's password into the modal dialog.
    rows->SetRowChecked(0, true);
    bool typed = false;
    // OnSearchAdd() does not return until its modal dialog closes, so the typing is queued first
    // and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<AddDeviceDialog*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            EXPECT_EQ(dialog->GetMode(), ADD_MODE_SEARCH);
            QTest::keyClicks(Child<QLineEdit>(dialog->GetCurrentForm(), "m_EdtDevPwd"), s_devsim->password());
            SaveScreenshot(dialog, QStringLiteral("add-device-from-search"));
            typed = true;
            QTest::mouseClick(dialog->GetAddButton(), Qt::LeftButton);
        }
    });
    page.OnSearchAdd();
    // Shows that the queued step really met a visible dialog; without this a missing dialog could
    // go unnoticed.
    ASSERT_TRUE(typed);
    const auto stored = StoredDevices();
    ASSERT_EQ(stored.size(), 1u);
    const uint32_t id = stored.front()->GetID();
    // The row reaches the page's model through events, so it is polled for. It must exist before
    // the next check, which dereferences it.
    QTRY_VERIFY_WITH_TIMEOUT(page.GetDeviceModel()->GetRowDataByID(id) != nullptr, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        dynamic_cast<IVMSDataDEV*>(page.GetDeviceModel()->GetRowDataByID(id))->IsOnline(), 1, kWaitMs);
    // The page linked the search row to the new device.
    EXPECT_EQ(rows->data(rows->index(0, 8)).toBool(), true);

    // Searching again marks the simulator as added.
    QTest::mouseClick(Child<QPushButton>(&page, "m_BtnSearch"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(rows->GetRowCount(), 1);
    // The row comes from a fresh search here, so the mark has to be worked out again from the
    // stored devices and not carried over from the earlier click.
    EXPECT_EQ(rows->data(rows->index(0, 8)).toBool(), true);
    SaveScreenshot(&page, QStringLiteral("device-page-added"));
}
