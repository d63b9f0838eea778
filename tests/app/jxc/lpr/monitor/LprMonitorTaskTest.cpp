// The monitor task tab against a simulated plate camera: a lane's libraries listed with their enabled state
// and switched on the device by the enable icon; the task operations, which no control of the page reaches,
// driven as built (a task's linked libraries written through the linkage editor and read back from the
// device); a recorder refused, with no control of the page reaching it after the refusal.
#include "group/JXCGroupTreeView.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/monitor/LprMonitorRules.h"
#include "lpr/monitor/LprUptMonitorTask.h"
#include "lpr/monitor/PageLprMonitorTask.h"
#include "lpr/records/PlateRecords.h"
#include "preview/tree/GroupChanWidget.h"
#include "support/MonitorTasks.h"
#include "support/NoticeLog.h"
#include "support/PlateCamera.h"
#include "support/ServerEventFeed.h"
#include "support/WidgetClicks.h"
#include "ui_PageLprMonitorTask.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/VMSTreeModel.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"

#include <QAbstractButton>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

using namespace platecamera;

namespace {
class LprMonitorTaskTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallEnglish();
        s_devsim = StartCamera();
    }
    static void TearDownTestSuite()
    {
        delete s_devsim;
        s_devsim = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
        m_store = std::make_unique<Store>();
        ASSERT_TRUE(m_store->Open(s_devsim));
        m_page = std::make_unique<PageLprMonitorTask>(-1);
        m_page->resize(1200, 800);
        m_page->show();
        // the group tree reads the store's groups (the lanes sit in the default group) from its notices
        m_page->GetTree()->SetServer(m_store->Server()); // the application's server in the program
        m_feed = std::make_unique<ServerEventFeed>();
        ASSERT_EQ(m_feed->Attach(m_store->Server()), 0);
        JXCSyncronizeData(m_store->Server(), -1, true);
        ASSERT_TRUE(WaitFor([&] { return m_page->GetTree()->IsReady() && LaneRow(kChannels).isValid(); }))
            << "ready " << m_page->GetTree()->IsReady() << " groups " << Tree()->GetModel()->rowCount()
            << " group row " << GroupRow().isValid() << " lanes "
            << (GroupRow().isValid() ? Tree()->GetModel()->rowCount(GroupRow()) : -1);
        ASSERT_TRUE(Tree()->isVisible());
    }
    void TearDown() override
    {
        m_page.reset();
        m_feed.reset();
        m_store.reset();
    }

    // Runs one page action and waits for the device's answer to be shown; answers its result.
    int Await(const std::function<void()>& action)
    {
        const int answers = m_page->GetAnswerCount();
        action();
        EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(m_page.get())) << "the call runs off the GUI thread";
        if (!WaitFor([&] {
                return m_page->GetAnswerCount() > answers && !ZODUD::BusyLoading::IsBusy(m_page.get());
            }))
            return -9999;
        return m_page->GetLastAnswer();
    }
    // Clicks a row's action icon where the table paints it: along the cell until the page starts its call.
    void ClickIcon(QTableView* table, int sourceRow, int column)
    {
        const QModelIndex cell =
            m_page->GetProxy()->mapFromSource(m_page->GetModel()->index(sourceRow, column));
        const QRect rect = table->visualRect(cell);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseMove(table->viewport(), rect.center());
        for (int x = rect.left() + 4; x < rect.right() && !ZODUD::BusyLoading::IsBusy(m_page.get()); x += 6) {
            QTest::mouseMove(table->viewport(), QPoint(x, rect.center().y()));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(x, rect.center().y()));
        }
    }
    JXCGroupTreeView* Tree() const { return m_page->GetTree()->GetTree(); }
    QModelIndex GroupRow() const { return Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId); }
    // The lane's row under the default group (channels count from 1).
    QModelIndex LaneRow(int channel) const
    {
        const QModelIndex group = GroupRow();
        for (int row = 0; group.isValid() && row < Tree()->GetModel()->rowCount(group); ++row) {
            const QModelIndex index = Tree()->GetModel()->index(row, 0, group);
            const auto* item = dynamic_cast<const IVMSDataGRPItem*>(Tree()->GetRecord(index));
            if (item && item->GetDevId() == m_store->device->GetID() && item->GetChnIndex() == channel)
                return index;
        }
        return {};
    }
    // Presses a tree row where the tree draws it, as the operator picks a channel.
    void PressRow(const QModelIndex& index)
    {
        ASSERT_TRUE(index.isValid());
        Tree()->scrollTo(index);
        const QRect rect = Tree()->visualRect(index);
        ASSERT_TRUE(Tree()->viewport()->rect().intersects(rect));
        QTest::mousePress(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    void PressLane(int channel) { PressRow(LaneRow(channel)); }
    int DeviceId() const { return static_cast<int>(m_store->device->GetID()); }
    IVMSDataMTK* Row(int sourceRow) const
    {
        return dynamic_cast<IVMSDataMTK*>(m_page->GetModel()->GetRowData(sourceRow));
    }
    // The channel's tasks as the device answers them.
    MonitorTaskResult DeviceTasks(int channel) const
    {
        MonitorTaskResult result;
        JXCGIHANDLE handle = nullptr;
        const QByteArray url = DevicesStatusServices::CgiUrl(m_store->device.get()).toUtf8();
        EXPECT_EQ(JXCGIConfigCreate(&handle, url.constData()), 0);
        EXPECT_EQ(ListMonitorTasks(handle, channel, result), 0);
        JXCGIConfigDelete(handle);
        return result;
    }

    // A library operation made on the device by another client: its result.
    int DeviceLibrary(int operation, int id, const QString& name) const
    {
        JXCGIHANDLE handle = nullptr;
        const QByteArray url = DevicesStatusServices::CgiUrl(m_store->device.get()).toUtf8();
        if (JXCGIConfigCreate(&handle, url.constData()) != 0)
            return -1;
        PlateLibRequest request{};
        request.operation = operation;
        request.id = id;
        JXCGISetField(request.name, name.toUtf8());
        auto reply = std::make_unique<PlateLibResult>();
        std::memset(reply.get(), 0, sizeof(PlateLibResult));
        const int result = JXCGIOptPlateLib(handle, &request, reply.get());
        JXCGIConfigDelete(handle);
        return result;
    }

    static DevsimLauncher* s_devsim;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ServerEventFeed> m_feed;
    std::unique_ptr<PageLprMonitorTask> m_page;
};

DevsimLauncher* LprMonitorTaskTest::s_devsim = nullptr;
} // namespace

TEST(LprMonitorRulesTest, ChannelChoicesAndLinkage)
{
    using Choice = LprMonitorRules::ChannelChoice;
    struct Case
    {
        int device, channel, item, type;
        Choice expected;
    };
    const Case cases[] = {{1, 1, 1, 0, Choice::ListLibraries}, {1, 1, 1, 1, Choice::RefuseRecorder},
                          {1, 1, 1, 5, Choice::ShowEmpty},     {0, 1, 1, 0, Choice::Ignore},
                          {1, 0, 1, 0, Choice::Ignore},        {1, 1, -1, 0, Choice::Ignore}};
    for (const Case& c : cases)
        EXPECT_EQ(LprMonitorRules::OnChannelChosen(c.device, c.channel, c.item, c.type), c.expected)
            << c.device << "/" << c.channel << "/" << c.item << " type " << c.type;

    const QMap<QString, int> ids{
        {QStringLiteral("Zeta"), 1}, {QStringLiteral("Alpha"), 3}, {QStringLiteral("Mid"), 2}};
    const QMap<QString, int> tasks{{QStringLiteral("Zeta"), 1}, {QStringLiteral("Mid"), 2}};
    const QMap<int, LinkageEntry> entries =
        LprMonitorRules::BuildLinkage(ids, tasks, {QStringLiteral("Zeta")});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].name, QStringLiteral("Zeta"));
    EXPECT_EQ(entries[1].state, LinkageEntry::kThisTask);
    EXPECT_EQ(entries[2].state, LinkageEntry::kOtherTask);
    EXPECT_EQ(entries[3].state, LinkageEntry::kFree);
    EXPECT_EQ(LprMonitorRules::BuildLinkage(ids, tasks, {QStringLiteral("zeta")})[1].state,
              LinkageEntry::kOtherTask)
        << "names compare with case";
}

TEST(LprUptMonitorTaskTest, OrderedByIdOtherTasksLibrariesLockedOwnChecked)
{
    LprUptMonitorTask dialog;
    QMap<int, LinkageEntry> entries;
    entries.insert(5, {LinkageEntry::kFree, QStringLiteral("Alpha")});
    entries.insert(2, {LinkageEntry::kOtherTask, QStringLiteral("Beta")});
    entries.insert(9, {LinkageEntry::kThisTask, QStringLiteral("Gamma")});
    dialog.SetLibraries(entries);
    QStandardItemModel* model = dialog.GetItemModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->item(0)->text(), QStringLiteral("Beta"));
    EXPECT_EQ(model->item(1)->text(), QStringLiteral("Alpha"));
    EXPECT_FALSE(model->item(0)->isEnabled());
    QStringList names;
    EXPECT_EQ(dialog.GetCheckedLibraries(names), QStringList{QStringLiteral("Gamma")});
    // the operator's clicks on the boxes: the locked one does not take the tick
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int row = 0; row < 3; ++row)
        WidgetClicks::ClickCheck(dialog.GetListView(), model->index(row, 0));
    EXPECT_EQ(model->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(model->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(model->item(2)->checkState(), Qt::Unchecked);
    names.clear();
    EXPECT_EQ(dialog.GetCheckedLibraries(names), QStringList{QStringLiteral("Alpha")});
}

TEST_F(LprMonitorTaskTest, ALanesLibrariesAreListedAndSwitchedOnTheDevice)
{
    ASSERT_EQ(Await([&] { PressLane(1); }), 0);
    EXPECT_EQ(m_page->GetUi()->stackedWidget->currentIndex(), PageLprMonitorTask::kLibraryView);
    EXPECT_EQ(m_page->GetSelection().deviceId, DeviceId());
    EXPECT_EQ(m_page->GetSelection().channel, 1);
    ASSERT_EQ(m_page->GetModel()->GetRowCount(), 2);
    EXPECT_EQ(Row(1)->GetLibraries(), QStringList{QStringLiteral("Blocklist")});
    EXPECT_TRUE(Row(1)->IsEnabled());
    EXPECT_TRUE(m_page->GetUi()->tableViewIpc->isColumnHidden(PageLprMonitorTask::kModifyColumn));

    // the enable icon of the block list, clicked where it is painted
    QTableView* table = m_page->GetUi()->tableViewIpc;
    const int result = Await([&] { ClickIcon(table, 1, PageLprMonitorTask::kEnableColumn); });
    ASSERT_EQ(result, 0);
    EXPECT_FALSE(Row(1)->IsEnabled());
    EXPECT_TRUE(Row(0)->IsEnabled()) << "only the switched library changes";
    EXPECT_TRUE(s_devsim->Plates().contains(QStringLiteral("2 Blocklist false")))
        << s_devsim->Plates().toStdString();
    ASSERT_EQ(Await([&] { ClickIcon(table, 1, PageLprMonitorTask::kEnableColumn); }), 0);
    EXPECT_TRUE(s_devsim->Plates().contains(QStringLiteral("2 Blocklist true")));

    // a failed switch: another client removed a listed library; its icon warns and changes nothing
    ASSERT_EQ(DeviceLibrary(kPlateLibAdd, 0, QStringLiteral("Gone")), 0);
    ASSERT_EQ(Await([&] { PressLane(2); }), 0);
    ASSERT_EQ(m_page->GetModel()->GetRowCount(), 3);
    ASSERT_EQ(Row(2)->GetLibraries(), QStringList{QStringLiteral("Gone")});
    ASSERT_EQ(DeviceLibrary(kPlateLibDelete, Row(2)->GetItemId(), QString()), 0);
    NoticeLog notices;
    notices.Attach();
    const int refused = Await([&] { ClickIcon(table, 2, PageLprMonitorTask::kEnableColumn); });
    EXPECT_NE(refused, 0);
    EXPECT_EQ(notices.Take(), QStringList{QStringLiteral("Warning: Failed, ret = %1").arg(refused)});
    EXPECT_TRUE(Row(2)->IsEnabled());
    EXPECT_TRUE(Row(1)->IsEnabled());
}

TEST_F(LprMonitorTaskTest, ATasksLinkedLibrariesAreWrittenThroughTheEditorAndReadBack)
{
    // no control of the page selects the task view: its operations are driven here as built
    ASSERT_EQ(Await([&] { PressLane(2); }), 0);
    EXPECT_EQ(m_page->GetSelection().channel, 2);
    ASSERT_EQ(m_page->GetModel()->GetRowCount(), 2) << "the lane's libraries";

    // a link written for lane 2's task is listed again afterwards: the table holds the task rows
    RefPtr<IVMSDataMTK> lane(new IVMSDataMTK());
    lane->SetSource(IVMSDataMTK::kTaskRow);
    lane->SetItemId(1);
    lane->SetEnabled(true);
    ASSERT_EQ(Await([&] { m_page->SetLinkage(lane.get(), {}); }), 0);
    ASSERT_EQ(m_page->GetModel()->GetRowCount(), 1);
    IVMSDataMTK* task = Row(0);
    EXPECT_EQ(task->GetItemId(), 1);
    EXPECT_EQ(task->GetSource(), IVMSDataMTK::kTaskRow);

    // the editor lists the libraries; the operator ticks the block list and confirms
    QTimer script;
    script.setInterval(20);
    bool edited = false;
    QObject::connect(&script, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<LprUptMonitorTask*>(QApplication::activeModalWidget());
        if (!dialog || edited)
            return;
        QStandardItemModel* items = dialog->GetItemModel();
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listLibraries"));
        for (int row = 0; list && row < items->rowCount(); ++row)
            if (items->item(row)->text() == QLatin1String("Blocklist"))
                WidgetClicks::ClickCheck(list, items->index(row, 0));
        edited = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    });
    script.start();
    const int result = Await([&] { m_page->ModifyLinkage(m_page->GetModel()->index(0, 0)); });
    script.stop();
    ASSERT_TRUE(edited);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(m_page->GetModel()->GetRowCount(), 1);
    EXPECT_EQ(Row(0)->GetLibraries(), QStringList{QStringLiteral("Blocklist")});
    MonitorTaskResult read = DeviceTasks(2);
    ASSERT_EQ(read.count, 1);
    EXPECT_EQ(JXCGIFieldText(read.items[0].libraries), QByteArray("Blocklist"));
    EXPECT_EQ(JXCGIFieldText(read.items[0].enabled), QByteArray("true"));
    EXPECT_EQ(JXCGIFieldText(DeviceTasks(1).items[0].libraries), QByteArray())
        << "the other lane's task is untouched";

    // switching the task off goes to that task, and reads back
    ASSERT_EQ(Await([&] { m_page->ToggleEnable(Row(0), false); }), 0);
    EXPECT_FALSE(Row(0)->IsEnabled());
    read = DeviceTasks(2);
    EXPECT_EQ(JXCGIFieldText(read.items[0].enabled), QByteArray("false"));
    EXPECT_EQ(JXCGIFieldText(read.items[0].libraries), QByteArray("Blocklist"));
}

TEST_F(LprMonitorTaskTest, ARecorderIsRefusedAndALowSelectionChangesNothing)
{
    ASSERT_EQ(Await([&] { PressLane(1); }), 0);
    const int rows = m_page->GetModel()->GetRowCount();
    ASSERT_GT(rows, 0);
    // the group's own row names no channel: the lane stays chosen and listed
    PressRow(GroupRow());
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(m_page.get()));
    EXPECT_EQ(m_page->GetModel()->GetRowCount(), rows);
    EXPECT_EQ(m_page->GetSelection().channel, 1);

    m_store->device->SetType(VMS_DEV_NVR);
    ASSERT_EQ(JXCUpdateData(m_store->Server(), VMS_CAT_DEVICE, m_store->device.get()), 0);
    ASSERT_TRUE(WaitFor([&] { return LaneRow(1).isValid(); })) << "a recorder's lanes stay in the tree";
    const int answers = m_page->GetAnswerCount();
    PressLane(1);
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(m_page.get())) << "nothing is asked of a recorder";
    EXPECT_EQ(m_page->GetModel()->GetRowCount(), 0);
    EXPECT_EQ(m_page->GetUi()->stackedWidget->currentIndex(), PageLprMonitorTask::kLibraryView);

    // whatever the page shows after the refusal, no button of it reaches the recorder
    for (QAbstractButton* button : m_page->findChildren<QAbstractButton*>()) {
        if (button == m_page->GetUi()->btnShowOrHide || !button->isVisible() || !button->isEnabled())
            continue;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(m_page.get())) << button->objectName().toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page->GetAnswerCount(), answers) << "the recorder was asked";
}
