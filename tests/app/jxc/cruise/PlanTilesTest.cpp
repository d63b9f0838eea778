// The plan tab of the monitor project page on the embedded server, by mouse and keys: a plan pressed in
// the tree shows its items as tiles (the tile of a task deleted since previews four windows, like every
// task whose layout names none); a tile's time changed with Enter is written once, with no conflict told
// when the plan comes back and its tiles are built anew; a time another item has is refused; the add
// dialog stays open for the next task.
#include "cruise/PageMonitorProject.h"
#include "cruise/editor/CruizeTaskPanel.h"
#include "cruise/page/CruiseTreeView.h"
#include "cruise/plan/AddTaskDlg.h"
#include "cruise/plan/AddTaskItem.h"
#include "cruise/plan/TaskWidgetItem.h"
#include "ui_AddTaskDlg.h"
#include "ui_AddTaskItem.h"
#include "ui_PageMonitorProject.h"
#include "ui_TaskWidgetItem.h"

#include "../group/GroupFixture.h"
#include "support/WidgetClicks.h"

#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/FlowLayout.h"
#include "Plimsa/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// Follows a plan from stored records to tiles on the page and back to the server. Each test stores
// its tasks and plan first and then calls OpenPage, which selects the first plan in the tree and
// waits for its tiles. Tiles are rebuilt whenever the plan changes, so tests look them up again by
// start time instead of keeping pointers. Outcomes are checked both on the tiles and in a plan
// freshly read from the server, which shows that an edit was really written.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

class PlanTilesTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        // Any message box is answered with Ok, so no test depends on a user.
        ZODUD::MessageBox::SetAnswerer(
            [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Ok); });
    }
    void TearDown() override
    {
        // The page works on m_server, so it has to go before the base fixture takes the server
        // down.
        m_page.reset();
        ZODUD::MessageBox::SetAnswerer({});
        GroupFixture::TearDown();
    }
    // The layout number decides how many windows the task's tile previews: 9 gives nine cells.
    uint32_t StoreTask(const QString& name, uint32_t layout)
    {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        task->SetName(name);
        task->SetLayoutID(layout);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, task.get()), 0);
        return task->GetID();
    }
    // A plan of tasks at times of today.
    uint32_t StorePlan(const QString& name, const std::vector<std::pair<uint32_t, QTime>>& items)
    {
        RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
        plan->SetName(name);
        for (const auto& entry : items) {
            RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
            item->SetTaskID(entry.first);
            item->SetStartTime(CJXTime::FromQDateTime(QDateTime(QDate::currentDate(), entry.second)));
            plan->InsertItem(item.get());
        }
        // The items are already in the plan, so a single create call stores both.
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, plan.get()), 0);
        return plan->GetID();
    }
    RefPtr<IVMSDataCruiseSchedule> StoredPlan(uint32_t id) const
    {
        RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
        EXPECT_EQ(JXCGetCruiseSchedule(m_server, id, plan.get()), 0);
        return plan;
    }
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void OpenPage()
    {
        m_page = std::make_unique<PageMonitorProject>(103, nullptr, m_server);
        m_page->resize(1200, 800);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
        // the operator works in this window: the focus follows clicks in it
        QApplication::setActiveWindow(m_page.get());
        Sync();
        // The rows arrive some time after the page is shown; without one, the row index below
        // would be invalid and the click would miss.
        ASSERT_TRUE(WaitFor([this] { return m_page->Form()->treePlan->RowCount() > 0; }));
        // the plan tab, then the plan's row, past its check box
        QTabBar* tabs = m_page->Form()->tabWidget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        CruiseTreeView* tree = m_page->Form()->treePlan;
        const QRect row = tree->visualRect(tree->Model()->index(0, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(row.left() + CruiseTreeView::kCheckWidth + 30, row.center().y()));
        // The add tile is not counted here, so a plan without items would let this wait run out.
        ASSERT_TRUE(WaitFor([this] { return !Tiles().empty(); }));
    }
    // The layout also holds the add tile, which the cast filters out.
    std::vector<TaskWidgetItem*> Tiles() const
    {
        std::vector<TaskWidgetItem*> tiles;
        FlowLayout* flow = m_page->GetScheduleLayout();
        for (int i = 0; i < flow->count(); ++i)
            if (auto* tile = qobject_cast<TaskWidgetItem*>(flow->itemAt(i)->widget()))
                tiles.push_back(tile);
        return tiles;
    }
    // Matches to the second and returns null when no tile has the time, which lets waits ask for a
    // tile's arrival or disappearance. Start times are unique within a plan, so the first match is
    // the right one.
    TaskWidgetItem* TileAt(const QTime& time) const
    {
        for (TaskWidgetItem* tile : Tiles())
            if (tile->Form()->timeEdt->time() == time)
                return tile;
        return nullptr;
    }
    AddTaskItem* AddTile() const
    {
        FlowLayout* flow = m_page->GetScheduleLayout();
        for (int i = 0; i < flow->count(); ++i)
            if (auto* add = qobject_cast<AddTaskItem*>(flow->itemAt(i)->widget()))
                return add;
        return nullptr;
    }

    std::unique_ptr<PageMonitorProject> m_page;
};
} // namespace

TEST_F(PlanTilesTest, TheTileOfADeletedTaskPreviewsFourWindows)
{
    const uint32_t gate = StoreTask(QStringLiteral("Gate"), 9);
    // Layout 1 differs from the expected four, so the four cells below cannot come from the
    // deleted task's own layout.
    const uint32_t yard = StoreTask(QStringLiteral("Yard"), 1);
    StorePlan(QStringLiteral("Day"), {{gate, QTime(8, 0, 0)}, {yard, QTime(9, 0, 0)}});
    RefPtr<IVMSDataCruiseTask> gone(IVMSDataCruiseTask::CreateObject());
    ASSERT_EQ(JXCGetCruiseTask(m_server, yard, gone.get()), 0);
    // On success this call returns the number of records removed, not 0 like the create and read
    // calls.
    ASSERT_EQ(JXCDeleteData(m_server, VMS_CAT_CRUISE, gone.get()), 1) << "one record removed";
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_EQ(Tiles().size(), 2u);
    // Guards the two lookups below against a null tile.
    ASSERT_TRUE(TileAt(QTime(8, 0, 0)) && TileAt(QTime(9, 0, 0)));
    EXPECT_EQ(TileAt(QTime(8, 0, 0))->GetPanel()->GetSplitLayout().GetCellCount(), 9);
    EXPECT_EQ(TileAt(QTime(9, 0, 0))->GetPanel()->GetSplitLayout().GetCellCount(), 4);
}

TEST_F(PlanTilesTest, ATimeChangedWithEnterIsWrittenOnceAndATakenOneRefused)
{
    const uint32_t gate = StoreTask(QStringLiteral("Gate"), 4);
    const uint32_t plan = StorePlan(QStringLiteral("Day"), {{gate, QTime(8, 0, 0)}, {gate, QTime(9, 0, 0)}});
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    // Discards notices from opening the page, so the comparisons below see only those of the
    // edits.
    TakeNotices();

    // 08:00:00 becomes 08:30:00, Enter: the plan comes back and the tiles are built anew under the focus
    QTimeEdit* edit = TileAt(QTime(8, 0, 0))->Form()->timeEdt;
    WidgetClicks::TypeTime(edit, QStringLiteral("083000"));
    // The case needs the focus here: the rebuild then takes away a focused editor, the moment at
    // which the same time could be submitted twice.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Return);
    // Waits for the whole exchange: the new time present, the other item kept, the old time gone.
    // The pointer in edit belongs to the old tile from here on and is fetched again below.
    ASSERT_TRUE(WaitFor(
        [this] { return TileAt(QTime(8, 30, 0)) && TileAt(QTime(9, 0, 0)) && !TileAt(QTime(8, 0, 0)); }));
    // Lets events still queued after the rebuild run, so a late notice would be caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(TakeNotices(), QStringList()) << "no conflict with the time just written";
    RefPtr<IVMSDataCruiseSchedule> stored = StoredPlan(plan);
    ASSERT_EQ(stored->Items()->GetCount(), 2);
    QStringList times;
    for (int i = 0; i < 2; ++i)
        times << static_cast<const IVMSDataCruiseScheduleItem*>(stored->Items()->At(i))
                     ->GetStartTime()
                     .ToQDateTime()
                     .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(times, (QStringList{today + QStringLiteral(" 08:30:00"), today + QStringLiteral(" 09:00:00")}))
        << "the item keeps its day";

    // the other item's time is refused, and the editor shows its own again
    edit = TileAt(QTime(8, 30, 0))->Form()->timeEdt;
    // 09:00:00 belongs to the other item.
    WidgetClicks::TypeTime(edit, QStringLiteral("090000"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(TakeNotices(),
              QStringList{Tr("K2356_Fail") + QStringLiteral(": ") + Tr("K10464_TimeConfilict")});
    EXPECT_EQ(edit->time(), QTime(8, 30, 0));
    EXPECT_EQ(StoredPlan(plan)->Items()->GetCount(), 2);
}

TEST_F(PlanTilesTest, TheAddDialogStaysOpenForTheNextTask)
{
    const uint32_t gate = StoreTask(QStringLiteral("Gate"), 4);
    StoreTask(QStringLiteral("Yard"), 4);
    const uint32_t plan = StorePlan(QStringLiteral("Day"), {{gate, QTime(8, 0, 0)}});
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_NE(AddTile(), nullptr);

    // These starting values survive if the script never reaches its last step, and then the checks
    // at the end fail.
    int added = -1;
    bool open = false;
    QTimer script;
    script.setInterval(20);
    int step = 0;
    // The click on the add tile returns only when the modal dialog closes, so the dialog is worked
    // from this timer, which fires inside the dialog's event loop. Each step waits for the result
    // of the one before: the plan starts with one item, holds 2 after the first confirm and 3
    // after the second.
    QObject::connect(&script, &QTimer::timeout, [&] {
        // Null before the dialog appears and after it closes; such ticks do nothing.
        auto* dialog = qobject_cast<AddTaskDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (step == 0) {
            // Advanced before the input is sent, so a tick arriving while the input is handled
            // cannot repeat the step.
            ++step;
            WidgetClicks::TypeTime(dialog->Form()->timeEdit, QStringLiteral("100000"));
            QTest::mouseClick(dialog->Form()->btnConfirm, Qt::LeftButton);
        } else if (step == 1 && dialog->GetPlan()->Items()->GetCount() == 2) {
            ++step;
            WidgetClicks::ClickComboEntry(dialog->Form()->cbxTask, QStringLiteral("Yard"));
            // a moment later: the field the time editor stands on stepped up by its arrow key
            QTest::keyClick(dialog->Form()->timeEdit, Qt::Key_Up);
            // 10:00:00 was taken by the first add, so this confirm needs the time the arrow key
            // has just changed.
            QTest::mouseClick(dialog->Form()->btnConfirm, Qt::LeftButton);
        } else if (step == 2 && dialog->GetPlan()->Items()->GetCount() == 3) {
            ++step;
            added = dialog->GetPlan()->Items()->GetCount();
            // Read after two confirms and before Cancel, so it shows that confirming leaves the
            // dialog open.
            open = dialog->isVisible();
            // Ends the modal loop; the two items added stay in the plan.
            QTest::mouseClick(dialog->Form()->btnCancel, Qt::LeftButton);
        }
    });
    script.start();
    QTest::mouseClick(AddTile()->Form()->btnTask, Qt::LeftButton);
    script.stop();
    EXPECT_EQ(added, 3);
    EXPECT_TRUE(open);
    RefPtr<IVMSDataCruiseSchedule> stored = StoredPlan(plan);
    ASSERT_EQ(stored->Items()->GetCount(), 3);
    // Yard is last by order of adding and by time, as stepping up the hour, minute or second of
    // 10:00:00 gives a later time.
    EXPECT_EQ(static_cast<const IVMSDataCruiseScheduleItem*>(stored->Items()->At(2))->GetName(),
              QStringLiteral("Yard"));
    // The page follows the dialog's changes by itself, with one tile for each of the three items.
    EXPECT_TRUE(WaitFor([this] { return Tiles().size() == 3; }));
}
