/*
 * Drives the time-period dialog with simulated clicks and typing, first opened through
 * RecordScheduleDev's week grid, then built directly. In both tests periods load from a
 * CJXAlarmScheduleCfg into the dialog's rows, are edited there and go back into the same schedule
 * on OK. The tests then read that schedule, and the first also checks the redrawn grid lines. A
 * modal window holds up the click that opens it, so a zero-delay timer armed before the click
 * works inside the window.
 */
#include "record/RecordScheduleDev.h"
#include "record/WeekScheduleGrid.h"
#include "record/setTimePeriod.h"

#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "Plimsa/CTimeLineWidget.h"

#include "support/WidgetClicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace WidgetClicks;

namespace {
constexpr int kMonday = 1;
constexpr int kWednesday = 3;
constexpr int kFriday = 5;

QCheckBox* Box(QWidget* dialog, const char* name)
{
    return dialog->findChild<QCheckBox*>(QLatin1String(name));
}

} // namespace

TEST(TimePeriodDialogTest, SavingWritesTheRowsIntoTheTickedDaysThroughTheDeviceEditor)
{
    CJXAlarmScheduleCfg schedule;
    schedule.AddPeriod(kWednesday,
                       CJXTimePeriod(JXTimeOfDay(1, 0, 0), JXTimeOfDay(2, 0, 0), JX_DEFENSE_ALARM));
    RecordScheduleDev editor;
    editor.resize(1700, 700);
    editor.show();
    editor.SetAlarmSchedule(&schedule);

    bool seen = false;
    // Must be armed before the click on the grid button below, which does not return until the
    // dialog closes. An ASSERT in here leaves only the lambda, so the seen flag tells the test
    // body that the dialog was really reached.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<setTimePeriod*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Laid out and active, as the operator meets it: clicks then place the cursor and the focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QApplication::setActiveWindow(dialog);
        seen = true;
        // The loaded period shows in row 1; the edited day is ticked and cannot be unticked.
        EXPECT_EQ(dialog->BeginEdit(0)->time(), QTime(1, 0, 0));
        EXPECT_TRUE(Box(dialog, "checkBox_alarm1")->isChecked());
        EXPECT_TRUE(Box(dialog, "checkBox_wednesday")->isChecked());
        EXPECT_FALSE(Box(dialog, "checkBox_wednesday")->isEnabled());
        TypeTime(dialog->BeginEdit(1), QStringLiteral("080000"));
        TypeTime(dialog->EndEdit(1), QStringLiteral("123015"));
        // This tick alone gives row 2 its flags, checked below as JX_DEFENSE_COMMON; row 1 keeps
        // the alarm flag it was loaded with.
        ClickBox(Box(dialog, "checkBox_timer2"));
        // "Default time" goes to the edit focused last: row 3's end.
        QTest::mouseClick(dialog->EndEdit(2), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_defaultTime")), Qt::LeftButton);
        EXPECT_EQ(dialog->EndEdit(2)->time(), QTime(23, 59, 59));
        // The first click ticks the whole week and the second clears it again, except the edited
        // day, so only Wednesday's bit is left.
        ClickBox(Box(dialog, "checkBox_all"));
        ClickBox(Box(dialog, "checkBox_all"));
        EXPECT_EQ(dialog->CheckedDays(), 1u << kWednesday);
        ClickBox(Box(dialog, "checkBox_monday"));
        ClickBox(Box(dialog, "checkBox_friday"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
    });
    QTest::mouseClick(editor.Grid()->Button(WeekScheduleGrid::DrawColumn, kWednesday), Qt::LeftButton);
    ASSERT_TRUE(seen);

    // Wednesday began with one period and the other two days with none, yet each ends with six,
    // because the dialog writes its full set of rows to every ticked day.
    for (int day : {kMonday, kWednesday, kFriday}) {
        ASSERT_EQ(schedule.GetPeriodCount(day), 6) << day;
        const CJXTimePeriod* second = schedule.GetPeriod(day, 1);
        EXPECT_TRUE(second->GetBeginTime() == JXTimeOfDay(8, 0, 0)) << day;
        EXPECT_TRUE(second->GetEndtime() == JXTimeOfDay(12, 30, 15)) << day;
        EXPECT_EQ(second->GetFlags(), JX_DEFENSE_COMMON) << day;
        EXPECT_EQ(schedule.GetPeriod(day, 0)->GetFlags(), JX_DEFENSE_ALARM) << day;
    }
    // Tuesday was ticked for a moment by the "all" box, and must get nothing since it was clear
    // again at OK.
    EXPECT_EQ(schedule.GetPeriodCount(2), 0);
    // The lines are redrawn from the schedule at once, up to the minute of the end second.
    CTimeLineWidget* common = editor.Grid()->Line(kFriday, 0);
    // Marks are minutes of the day: 08:00 is 480, and an end of 12:30:15 still marks 750 but not
    // 751.
    EXPECT_TRUE(common->Marks().IsMarked(8 * 60));
    EXPECT_TRUE(common->Marks().IsMarked(12 * 60 + 30));
    EXPECT_FALSE(common->Marks().IsMarked(12 * 60 + 31));
    // Monday's alarm line shows minute 60, the 01:00 start of the period loaded from Wednesday.
    EXPECT_TRUE(editor.Grid()->Line(kMonday, 2)->Marks().IsMarked(60));
}

TEST(TimePeriodDialogTest, ARowEndingBeforeItBeginsKeepsTheDialogOpenAndTheScheduleUntouched)
{
    CJXAlarmScheduleCfg schedule;
    schedule.AddPeriod(kMonday, CJXTimePeriod(JXTimeOfDay(1, 0, 0), JXTimeOfDay(2, 0, 0), JX_DEFENSE_MD));
    const CJXAlarmScheduleCfg before = schedule;
    setTimePeriod dialog;
    dialog.SetWeekday(kMonday);
    dialog.SetWeekday(7); // ignored
    // LoadPeriods takes no arguments: it relies on the day and schedule set before it.
    dialog.SetSchedule(&schedule);
    dialog.LoadPeriods();
    dialog.show();
    dialog.BeginEdit(4)->setTime(QTime(10, 0, 1));
    dialog.EndEdit(4)->setTime(QTime(10, 0, 0));

    QString warning;
    // The warning box blocks the OK click until it is accepted here. If no box appears, the text
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&warning] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(schedule == before);

    dialog.EndEdit(4)->setTime(QTime(10, 0, 1)); // equal passes
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
    // 1 is QDialog::Accepted, so the dialog closed through OK.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(schedule.GetPeriodCount(kMonday), 6);
}
