// The plan dialog's rows on the embedded server (start times unique to the second, renumbering, the save
// refused without a name or rows, one item per row dated today) and the tree of tasks and plans (its
// check box near the left edge, the rows' own references).
#include "cruise/page/CruiseTreeView.h"
#include "cruise/plan/MonitorProjectDlg.h"
#include "ui_MonitorProjectDlg.h"

#include "support/AdminServerFixture.h"

#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {
// Runs the plan dialog and the cruise tree as a user would and checks what they show against the
// records behind them. The fixture listens to the shared notifier and collects each notice text,
// so a refusal can be proved by counting. For the dialog, input goes through the form's widgets
// into table rows, then through a save to the server, from where the plan is read back. The tree
// test builds its records locally and follows their reference counts, since the tree keeps the
// very objects it is given.
class EditorsTest : public AdminServerFixture
{
protected:
    void SetUp() override
    {
        AdminServerFixture::SetUp();
        m_connection =
            QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                             [this](const QString&, const QString& text, int) { m_notices << text; });
    }
    void TearDown() override
    {
        // The lambda captures this and is connected without a receiver object, so Qt would not
        // drop it when the fixture goes; a later notice would then write into a destroyed list.
        QObject::disconnect(m_connection);
        // An empty answerer keeps one test's Ok or Cancel from answering boxes in the next.
        ZODUD::MessageBox::SetAnswerer({});
        AdminServerFixture::TearDown();
    }
    // The ID is read after the create call, which fills it into the record. A failure is reported
    // with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    uint32_t StoreTask(const QString& name)
    {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        task->SetName(name);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, task.get()), 0);
        return task->GetID();
    }
    // Flattens each row to "number|task|time", so one comparison covers order, numbering and
    // content. It relies on all three cells of a row being filled.
    static QStringList Rows(const MonitorProjectDlg& dialog)
    {
        QStringList rows;
        const QTableWidget* table = dialog.Form()->twProjectAttribute;
        for (int row = 0; row < table->rowCount(); ++row)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(table->item(row, 0)->text(), table->item(row, 1)->text(),
                             table->item(row, 2)->text());
        return rows;
    }
    // Goes through the button, so the dialog's own check for a taken start time runs and may leave
    // the table unchanged.
    static void Add(MonitorProjectDlg& dialog, const QString& task, const QTime& time)
    {
        dialog.Form()->cmbTaskName->setCurrentText(task);
        dialog.Form()->timeStart->setTime(time);
        QTest::mouseClick(dialog.Form()->btnAddTask, Qt::LeftButton);
    }

    QMetaObject::Connection m_connection;
    QStringList m_notices;
};
} // namespace

TEST_F(EditorsTest, ThePlanDialogKeepsStartTimesUniqueAndSavesOneItemPerRow)
{
    const uint32_t gate = StoreTask(QStringLiteral("Gate"));
    StoreTask(QStringLiteral("Yard"));
    // Opened with 0 and no plan, the dialog creates a plan on saving; the next test passes 1 with
    // a stored plan to edit.
    MonitorProjectDlg dialog(0, nullptr, nullptr, m_server);
    // the task choice lists the stored tasks in their order
    ASSERT_EQ(dialog.Form()->cmbTaskName->count(), 2);
    EXPECT_EQ(dialog.Form()->cmbTaskName->itemText(0), QStringLiteral("Gate"));
    EXPECT_EQ(dialog.Form()->cmbTaskName->itemData(0).toUInt(), gate);
    EXPECT_EQ(dialog.Form()->cmbTaskName->itemText(1), QStringLiteral("Yard"));

    Add(dialog, QStringLiteral("Gate"), QTime(8, 0, 0));
    Add(dialog, QStringLiteral("Yard"), QTime(8, 0, 0));
    // One second's difference is enough, even right after the refusal.
    Add(dialog, QStringLiteral("Yard"), QTime(8, 0, 1));
    Add(dialog, QStringLiteral("Gate"), QTime(9, 0, 0));
    EXPECT_EQ(Rows(dialog), (QStringList{"1|Gate|08:00:00", "2|Yard|08:00:01", "3|Gate|09:00:00"}));
    EXPECT_EQ(m_notices.size(), 1) << "the second 08:00:00 refused";

    // an update keeps no time any row has, its own included
    dialog.Form()->twProjectAttribute->setCurrentCell(0, 0);
    dialog.Form()->timeStart->setTime(QTime(8, 0, 0));
    dialog.OnUpdateTime();
    dialog.Form()->timeStart->setTime(QTime(9, 0, 0));
    dialog.OnUpdateTime();
    EXPECT_EQ(Rows(dialog).first(), QStringLiteral("1|Gate|08:00:00"));
    // One notice from the refused add plus one for each refused update: 08:00:00 is the row's own
    // time, 09:00:00 belongs to the third row.
    EXPECT_EQ(m_notices.size(), 3);

    // delete the middle row: Cancel keeps it, Ok removes it and renumbers
    dialog.Form()->twProjectAttribute->setCurrentCell(1, 0);
    // The answerer supplies the button a user would press, so the same delete call can be tried
    // with both answers.
    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Cancel); });
    dialog.OnDeleteTask();
    EXPECT_EQ(Rows(dialog).size(), 3);
    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Ok); });
    dialog.OnDeleteTask();
    // The number is the row's position, so "3|Gate" becomes "2|Gate" once Yard is gone.
    EXPECT_EQ(Rows(dialog), (QStringList{"1|Gate|08:00:00", "2|Gate|09:00:00"}));

    // no name: refused; a name: one item per row, dated today, found by the task's name
    EXPECT_NE(dialog.SaveProject(), 0);
    // The outer spaces are trimmed on saving; the plan is stored as "Night".
    dialog.Form()->edtProjectName->setText(QStringLiteral("  Night  "));
    ASSERT_EQ(dialog.SaveProject(), 0);
    RefPtr<IVMSList> plans(IVMSList::CreateObject());
    JXCGetCruiseScheduleList(m_server, plans.get());
    ASSERT_EQ(plans->GetCount(), 1);
    const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(plans->At(0));
    EXPECT_EQ(plan->GetName(), QStringLiteral("Night"));
    ASSERT_EQ(plan->Items()->GetCount(), 2);
    const auto* second = static_cast<const IVMSDataCruiseScheduleItem*>(plan->Items()->At(1));
    // The row shows only the task's name, yet the saved item must carry its ID.
    EXPECT_EQ(second->GetTaskID(), gate);
    EXPECT_EQ(second->GetStartTime().ToQDateTime().date(), QDate::currentDate());
    EXPECT_EQ(second->GetStartTime().ToQDateTime().time(), QTime(9, 0, 0));

    // a second plan of the same name is refused and the dialog stays
    MonitorProjectDlg twin(0, nullptr, nullptr, m_server);
    // A valid row at a time of its own leaves the name as the reason for the refusal.
    Add(twin, QStringLiteral("Gate"), QTime(7, 0, 0));
    twin.Form()->edtProjectName->setText(QStringLiteral("Night"));
    EXPECT_NE(twin.SaveProject(), 0);
}

TEST_F(EditorsTest, APlanTheServerRefusesKeepsThePlanDialogOpenWithItsEdits)
{
    StoreTask(QStringLiteral("Gate"));
    RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
    plan->SetName(QStringLiteral("Night"));
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, plan.get()), 0);
    MonitorProjectDlg dialog(1, plan.get(), nullptr, m_server);
    dialog.show();
    // The button's visibility and the click below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Add(dialog, QStringLiteral("Gate"), QTime(6, 30, 0));
    // the plan went from the server meanwhile: the write fails, told, and the dialog keeps the row
    JXCDeleteDataByKey(m_server, VMS_CAT_CRUISE, VMS_OBJ_CRUISE_SCHEDULE, plan->GetID());
    RefPtr<IVMSDataCruiseSchedule> gone(IVMSDataCruiseSchedule::CreateObject());
    // Proves the plan is gone, so the failed save has a known cause.
    ASSERT_NE(JXCGetCruiseSchedule(m_server, plan->GetID(), gone.get()), 0);
    // Drops earlier notices, as the check below expects exactly one.
    m_notices.clear();
    QPushButton* confirm = dialog.GetButton(ZODUD::FrameLessDialog::ConfirmButton);
    ASSERT_TRUE(confirm && confirm->isVisible());
    // Clicks the button instead of calling SaveProject, because closing or staying open is decided
    // on the way from this click.
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(m_notices, QStringList{QCoreApplication::translate("QObject", "K2356_Fail")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Rows(dialog), QStringList{"1|Gate|06:30:00"});
}

TEST_F(EditorsTest, TheTreeTogglesItsBoxNearTheLeftEdgeAndHoldsItsRecords)
{
    CruiseTreeView tree;
    RefPtr<IVMSList> none(IVMSList::CreateObject());
    // -1 marks a tree that was never filled; once filled, the same call returns 0.
    EXPECT_EQ(tree.GetCheckedList(none.get()), -1) << "before any fill";
    EXPECT_FALSE(tree.SetDataList(nullptr));

    RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
    task->SetID(1);
    task->SetName(QStringLiteral("Gate"));
    RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
    plan->SetID(2);
    plan->SetName(QStringLiteral("Night"));
    // A third record type, put in the list to show that it gets no row.
    RefPtr<IVMSDataCruiseScheduleItem> other(IVMSDataCruiseScheduleItem::CreateObject());
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(task.get());
    list->Add(plan.get());
    list->Add(other.get());
    ASSERT_TRUE(tree.SetDataList(list.get()));
    ASSERT_EQ(tree.RowCount(), 2) << "tasks and plans, nothing else";
    EXPECT_EQ(tree.GetObjectType(tree.Model()->index(1, 0)), VMS_OBJ_CRUISE_SCHEDULE);

    tree.resize(280, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Watching starts before the first click, so the single signal counted later also proves that
    // the click on the name sent none.
    QSignalSpy changed(&tree, &CruiseTreeView::signalItemChanged);
    const QRect row = tree.visualRect(tree.Model()->index(0, 0));
    // on the name: no toggle
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + 60, row.center().y()));
    EXPECT_EQ(tree.CheckedCount(), 0);
    // within the first 20 pixels: toggled, and the tree says so
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + 8, row.center().y()));
    EXPECT_EQ(tree.CheckedCount(), 1);
    EXPECT_EQ(changed.count(), 1);
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    EXPECT_EQ(tree.GetCheckedList(checked.get()), 0);
    ASSERT_EQ(checked->GetCount(), 1);
    // Compares pointers: the checked list hands out the tree's own record, not a copy.
    EXPECT_EQ(checked->At(0), task.get());

    // the row of the previous record takes the new one; the previous one is let go
    RefPtr<IVMSDataCruiseTask> renamed(IVMSDataCruiseTask::CreateObject());
    renamed->SetID(1);
    renamed->SetName(QStringLiteral("Gate east"));
    // Other holders count too, so only the difference is tested: replacing the record must release
    // exactly the tree's one reference.
    const long before = task->GetRef();
    tree.UpdateData(renamed.get(), task.get(), renamed->GetName());
    EXPECT_EQ(tree.GetData(tree.Model()->index(0, 0)), renamed.get());
    EXPECT_EQ(task->GetRef(), before - 1);
    EXPECT_EQ(tree.Model()->item(0)->text(), QStringLiteral("Gate east"));
    // a record the tree does not hold changes nothing
    RefPtr<IVMSDataCruiseTask> stranger(IVMSDataCruiseTask::CreateObject());
    stranger->SetID(9);
    // ID 9 matches no row.
    tree.RemoveData(stranger.get());
    EXPECT_EQ(tree.RowCount(), 2);
    tree.RemoveData(plan.get());
    EXPECT_EQ(tree.RowCount(), 1);
    tree.Clear();
    // The one reference left is the test's own RefPtr.
    EXPECT_EQ(renamed->GetRef(), 1) << "the cleared tree holds nothing";
}
