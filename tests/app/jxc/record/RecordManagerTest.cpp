// The record page on the embedded server with a simulated recorder: the device tab's day button after a
// channel whose schedule could not be read, and Copy To on the record-server tab by mouse.
#include "record/GroupCopyTo.h"
#include "record/RecordManager.h"
#include "record/RecordSchedule.h"
#include "record/RecordScheduleDev.h"
#include "record/WeekScheduleGrid.h"
#include "record/setTimePeriod.h"

#include "ui_RecordManager.h"
#include "ui_RecordSchedule.h"

#include "support/AdminFeedFixture.h"
#include "support/DevsimLauncher.h"
#include "support/StoredNvr.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "Plimsa/CTimeLineWidget.h"
#include "Plimsa/GroupTreeView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace WidgetClicks;

namespace {
// Day index handed to the week grid both for its line and for its draw button, so the mark that is
// checked and the button that is clicked belong to the same day.
constexpr int kMonday = 1;
// The simulator keeps two channels; the store holds a third, whose schedule the device cannot give.
constexpr int kSimChannels = 2;
// Must stay above kSimChannels, since "Yard cam 3" serves as the channel with no readable
// schedule. The Copy To test also counts on it: three channels less the source leaves the two it
// expects to be offered.
constexpr int kStoredChannels = 3;

// Stores a simulated recorder, its three channels and the group "Lobby" holding them on the
// embedded server, then drives a real record page with mouse clicks. A test first reports the
// devices it wants online, then calls Open, and after that uses the tree, tab and click helpers,
// which all need m_page to be set. Results are read from the page's widgets, from its notices or
// back from the server.
class RecordManagerTest : public AdminFeedFixture
{
protected:
    RecordManagerTest() : AdminFeedFixture(QStringLiteral("Record-Pass-2024")) {}

    void SetUp() override
    {
        AdminFeedFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a server that may not be there.
        if (HasFatalFailure())
            return;
        m_sim = std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--type"), QStringLiteral("NVR"),
                                                             QStringLiteral("--channels"),
                                                             QString::number(kSimChannels)});
        ASSERT_TRUE(m_sim->Start()) << m_sim->Error().toStdString();
        RefPtr<IVMSDataDEV> device = SimDeviceRecord(*m_sim, 0, QStringLiteral("Yard"), VMS_DEV_NVR);
        // the tests say which devices are online
        device->SetEnabled(false);
        device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        for (int i = 1; i <= kStoredChannels; ++i)
            channels->Add(MakeChannelRecord(*device, i, QStringLiteral("Yard cam %1").arg(i)).get());
        ASSERT_EQ(JXCBatchAddChn(m_server, channels.get(), false), 0);
        RefPtr<IVMSList> stored(IVMSList::CreateObject());
        // The group is filled from the channel records read back from the server, not from the
        // list that was sent.
        JXCQueryDataByObj(m_server, VMS_OBJ_CHN, stored.get(), VMS_OBJ_DEV, device->GetID(), 0);
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Lobby"));
        group->SetOwner(JXCGetLoginUserID(m_server));
        for (int i = 0; i < stored->GetCount(); ++i)
            ASSERT_TRUE(group->InsertItem(device.get(), stored->At(i)));
        ASSERT_EQ(JXCAddGroup(m_server, group.get()), 0);
        // Read back after the add, so m_group holds the group as the server keeps it. It is a
        // snapshot: StoredSettings walks its items and does not see channels stored later.
        m_group.reset(IVMSDataGRP::CreateObject());
        ASSERT_EQ(JXCGetGroup(m_server, group->GetID(), m_group.get()), 0);
        m_device = device;
    }
    void TearDown() override
    {
        // The page works on m_server, so it goes before the base fixture is torn down. The
        // simulator goes last and stays reachable until then.
        m_page.reset();
        AdminFeedFixture::TearDown();
        m_sim.reset();
    }

    // An ASSERT that fails in this or another helper ends the helper, not the test that called it;
    // the failure is still recorded.
    void ReportOnline(uint32_t deviceId)
    {
        RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
        status->SetDevice(deviceId);
        status->SetType(VMS_EVT_ONLINE);
        ASSERT_EQ(JXCReportDeviceStatus(m_server, status.get()), 0);
    }
    void Open()
    {
        m_page = std::make_unique<RecordManager>();
        m_page->SetServer(m_server);
        m_page->resize(1600, 900);
        m_page->show();
        Sync();
        // Being ready is not enough for the tests, which press rows at once, so this also waits
        // until the first channel has its row in the tree.
        ASSERT_TRUE(
            WaitFor([this] { return m_page->IsReady() && Row(QStringLiteral("Yard cam 1")).isValid(); }));
    }
    GroupTreeView* Tree() const { return m_page->Form()->m_GroupTreeView; }
    // The tree's channel row with that text, its group opened by its arrow.
    QModelIndex Row(const QString& text) const
    {
        QStandardItemModel* model = Tree()->getModel();
        // With no model yet the loop does not run and the invalid index below is returned. Open
        // polls on that result, while PressRow treats it as a failure. If several groups hold the
        // text, the first in model order wins.
        for (int row = 0; model && row < model->rowCount(); ++row) {
            QStandardItem* group = model->item(row);
            for (int child = 0; child < group->rowCount(); ++child) {
                if (group->child(child)->text() == text)
                    return group->child(child)->index();
            }
        }
        return {};
    }
    void PressRow(const QString& text)
    {
        const QModelIndex row = Row(text);
        ASSERT_TRUE(row.isValid()) << text.toStdString();
        // The arrow toggles, so clicking it on a group that is already open would close it and
        // hide the row.
        if (!Tree()->isExpanded(row.parent()))
            ClickBranch(Tree(), row.parent());
        // visualRect gives viewport coordinates, so the row has to be scrolled into view before
        // its centre can be clicked. The click goes to the viewport because that is the widget
        // which receives an item view's mouse events.
        Tree()->scrollTo(row);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Tree()->visualRect(row).center());
    }
    void ClickTab(int tab)
    {
        QTabBar* bar = m_page->Form()->m_tabWidgetSchedule->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        ASSERT_EQ(m_page->Form()->m_tabWidgetSchedule->currentIndex(), tab);
    }
    // Channel record settings stored for the record server, by channel name.
    QStringList StoredSettings(uint32_t serverId) const
    {
        QStringList names;
        for (int i = 0; i < m_group->GetVideoItemCount(); ++i) {
            IVMSDataGRPItem* item = m_group->GetVideoItemByIndex(i);
            RefPtr<IVMSList> settings(IVMSList::CreateObject());
            JXCQueryDataByObj(m_server, VMS_OBJ_CHN_REC, settings.get(), VMS_OBJ_CHN, item->GetID(), false);
            for (int s = 0; s < settings->GetCount(); ++s) {
                // The cast relies on the query above asking for VMS_OBJ_CHN_REC. Names come out in
                // the order of the group's items, which the Copy To test compares exactly, and a
                // channel with two settings for this server would be listed twice.
                const auto* setting = static_cast<const IVMSDataCHNRec*>(settings->At(s));
                if (setting->GetRecID() == serverId)
                    names << setting->GetName();
            }
        }
        return names;
    }

    std::unique_ptr<DevsimLauncher> m_sim;
    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    std::unique_ptr<RecordManager> m_page;
};
} // namespace

// A channel whose device schedule could not be read shows an empty week, and its day buttons do not open
// the periods of the channel read before.
TEST_F(RecordManagerTest, AfterAFailedReadTheDayButtonOpensNoOtherChannelsPeriods)
{
    // SetUp stored the device disabled, so this report, made before the page opens, is what puts
    // it online.
    ReportOnline(m_device->GetID());
    Open();
    ClickTab(RecordManager::DeviceTab);
    PressRow(QStringLiteral("Yard cam 1"));
    ASSERT_TRUE(WaitFor([this] { return m_page->LoadedSchedule() != nullptr; }));
    RecordScheduleDev* editor = m_page->Form()->m_tabDevRecordSchedule;
    // the simulator records all day long
    ASSERT_TRUE(editor->Grid()->Line(kMonday, 0)->Marks().IsMarked(600));

    PressRow(QStringLiteral("Yard cam 3"));
    // The pointer was set by channel 1, so null here shows that the page has let go of that
    // schedule.
    ASSERT_TRUE(WaitFor([this] { return m_page->LoadedSchedule() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->Grid()->Line(kMonday, 0)->Marks().IsMarked(600));
    bool opened = false;
    // Queued before the click because a modal dialog would hold the click until it is closed. If
    // one opens, its own event loop runs this timer, which notes the dialog and rejects it, so the
    // test fails instead of hanging.
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<setTimePeriod*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    ClickCenter(editor->Grid()->Button(WeekScheduleGrid::DrawColumn, kMonday));
    // When no dialog opens, the timer is still pending after the click. It has to run here, while
    // the flag it captured by reference exists and before the flag is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    // Save refuses too: nothing of the first channel goes to the third
    TakeNotices();
    QTest::mouseClick(m_page->Form()->m_buttonsave, Qt::LeftButton);
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Fail: Save failed")});
}

// Copy To writes the shown record-server settings to the channels ticked in its dialog; the source channel
// is not offered, and the filter minds case.
TEST_F(RecordManagerTest, CopyToWritesTheShownSettingsToTheTickedChannels)
{
    DevsimLauncher recorderSim({QStringLiteral("--type"), QStringLiteral("record-server")});
    ASSERT_TRUE(recorderSim.Start()) << recorderSim.Error().toStdString();
    RefPtr<IVMSDataDEV> recorder =
        SimDeviceRecord(recorderSim, 0, QStringLiteral("Recorder"), VMS_DEV_RECORD_SERVER);
    recorder->SetProtocal(QStringLiteral("vmsr"));
    recorder->SetMAC(recorderSim.mac(0));
    recorder->SetEnabled(false);
    recorder->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, recorder.get()), 0);
    ReportOnline(recorder->GetID());
    ReportOnline(m_device->GetID());
    Open();
    // The page must be showing this recorder, because the stored settings are later filtered by
    // its ID.
    ASSERT_EQ(m_page->Form()->m_jxrlist->currentData().toUInt(), recorder->GetID());
    PressRow(QStringLiteral("Yard cam 1"));
    QTest::mouseClick(
        m_page->Form()->m_tabServerRecordSchedule->findChild<QPushButton*>(QStringLiteral("m_buttonDrawAll")),
        Qt::LeftButton);
    ASSERT_TRUE(m_page->Form()->m_btnCopyTo->isVisible());
    TakeNotices();

    QStringList offered;
    // Runs inside the dialog's event loop, started by the click on Copy To further down. An ASSERT
    // in here leaves just the lambda, with the dialog still open.
    QTimer::singleShot(0, [&offered] {
        auto* dialog = qobject_cast<GroupCopyTo*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // a failed check below still lets the dialog go
        bool confirmed = false;
        // The guard runs on every way out of the lambda after this point, including the return of
        // a failed ASSERT.
        const auto close = qScopeGuard([dialog, &confirmed] {
            if (!confirmed)
                dialog->reject();
        });
        GroupTreeView* tree = dialog->Tree();
        const QList<QStandardItem*> groups = tree->getModel()->findItems(QStringLiteral("Lobby"));
        ASSERT_EQ(groups.size(), 1);
        QStandardItem* lobby = groups.first();
        for (int child = 0; child < lobby->rowCount(); ++child)
            offered << lobby->child(child)->text();
        ASSERT_EQ(offered.size(), 2);
        QLineEdit* filter = dialog->Filter();
        // Typed in lower case against "Yard cam 3": a filter that ignored case would leave row 1
        // visible, so both rows being hidden shows that case counts.
        QTest::keyClicks(filter, QStringLiteral("yard cam 3"));
        EXPECT_TRUE(tree->isRowHidden(0, lobby->index()));
        EXPECT_TRUE(tree->isRowHidden(1, lobby->index()));
        filter->clear();
        // the groups come closed: the operator opens Lobby by its arrow
        EXPECT_FALSE(tree->isExpanded(lobby->index()));
        ClickBranch(tree, lobby->index());
        ASSERT_TRUE(tree->isExpanded(lobby->index()));
        // The source channel is left out, so row 0 is "Yard cam 2" and row 1 is "Yard cam 3".
        ClickCheck(tree, lobby->child(1)->index());
        ASSERT_EQ(lobby->child(1)->checkState(), Qt::Checked);
        // Set before the click, since the guard runs after it and would otherwise reject a dialog
        // that was just confirmed.
        confirmed = true;
        QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
    // Returns once the dialog has closed, so the list of offered names is complete on the next
    // line.
    QTest::mouseClick(m_page->Form()->m_btnCopyTo, Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Yard cam 2"), QStringLiteral("Yard cam 3")}));
    // Save is never pressed here, yet the source channel is expected too: Copy To stores the shown
    // settings for it as well as for the ticked channel. "Yard cam 2" was not ticked and must be
    // missing.
    EXPECT_EQ(StoredSettings(recorder->GetID()),
              (QStringList{QStringLiteral("Yard cam 1"), QStringLiteral("Yard cam 3")}));
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Success: Save success")});
}

// A group added while the page is open shows its channels without those of index 0, and keeps showing them
// so when another group change rebuilds the tree; the groups the page filled with are shown as stored.
TEST_F(RecordManagerTest, AnAddedGroupIsShownWithoutItsIndexZeroChannels)
{
    RefPtr<IVMSList> extra(IVMSList::CreateObject());
    extra->Add(MakeChannelRecord(*m_device, 0, QStringLiteral("Yard whole")).get());
    ASSERT_EQ(JXCBatchAddChn(m_server, extra.get(), false), 0);
    RefPtr<IVMSList> stored(IVMSList::CreateObject());
    JXCQueryDataByObj(m_server, VMS_OBJ_CHN, stored.get(), VMS_OBJ_DEV, m_device->GetID(), 0);
    // Builds a group of all four stored channels, the index 0 one included, without adding it to
    // the server. The check inside is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    const auto makeGroup = [&](const QString& name) {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetName(name);
        group->SetOwner(JXCGetLoginUserID(m_server));
        for (int i = 0; i < stored->GetCount(); ++i)
            EXPECT_TRUE(group->InsertItem(m_device.get(), stored->At(i)));
        return group;
    };
    RefPtr<IVMSDataGRP> before = makeGroup(QStringLiteral("Before"));
    // Added before Open, so it belongs to the groups the page fills with and keeps "Yard whole".
    ASSERT_EQ(JXCAddGroup(m_server, before.get()), 0);
    Open();
    // Reads the model afresh on each call, since group changes rebuild the tree. An empty list
    // means the group is not shown yet, which the waits below rely on.
    const auto channelsOf = [this](const QString& groupName) {
        QStringList names;
        QStandardItemModel* model = Tree()->getModel();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            QStandardItem* group = model->item(row);
            if (group->text() != groupName)
                continue;
            for (int child = 0; child < group->rowCount(); ++child)
                names << group->child(child)->text();
        }
        return names;
    };
    ASSERT_TRUE(channelsOf(QStringLiteral("Before")).contains(QStringLiteral("Yard whole")));

    RefPtr<IVMSDataGRP> added = makeGroup(QStringLiteral("Gate"));
    ASSERT_EQ(JXCAddGroup(m_server, added.get()), 0);
    Sync();
    // Without this wait the next check would pass on a group that has not arrived, as an empty
    // list contains no "Yard whole" either.
    ASSERT_TRUE(WaitFor([&] { return !channelsOf(QStringLiteral("Gate")).isEmpty(); }));
    EXPECT_FALSE(channelsOf(QStringLiteral("Gate")).contains(QStringLiteral("Yard whole")));
    EXPECT_TRUE(channelsOf(QStringLiteral("Gate")).contains(QStringLiteral("Yard cam 1")));
    EXPECT_TRUE(channelsOf(QStringLiteral("Before")).contains(QStringLiteral("Yard whole")));

    // another group's arrival rebuilds the tree; the added group stays filtered
    RefPtr<IVMSDataGRP> later = makeGroup(QStringLiteral("Later"));
    ASSERT_EQ(JXCAddGroup(m_server, later.get()), 0);
    Sync();
    // Once "Later" has its channels the tree has taken in the change, so "Gate" is checked after
    // the rebuild and not before it.
    ASSERT_TRUE(WaitFor([&] { return !channelsOf(QStringLiteral("Later")).isEmpty(); }));
    EXPECT_FALSE(channelsOf(QStringLiteral("Gate")).contains(QStringLiteral("Yard whole")));
}
