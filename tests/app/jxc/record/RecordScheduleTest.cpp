/*
 * Drives the weekly schedule editors with mouse and key events on their time lines and buttons,
 * then reads the outcome as minute marks, stored periods or pixels. Periods go from a record
 * through LoadSchedule onto lines addressed by day and kind, are edited there, and return through
 * SaveSchedule. The lines count whole minutes while records count seconds, so much of the checking
 * is about how the ends of a period are converted. The server editor takes input on one visible
 * kind and carries two hidden ones along; the device editor displays its lines and ignores the
 * mouse on them.
 */
#include "record/RecordSchedule.h"
#include "record/RecordScheduleDev.h"
#include "record/WeekScheduleGrid.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataSCH.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "Plimsa/CTimeLineWidget.h"
#include "Plimsa/CWeekCopyTo.h"

#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QFrame>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Days count from Sunday as 0, the order in which the form-name test lists them.
constexpr int kMonday = 1;

// Qt returns the key itself when it finds no translation, so this also works with no translator
// installed.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
constexpr int kWednesday = 3;
// The kind whose line the server editor shows. Kinds 0 and 1 are hidden there but still loaded,
// filled, locked and saved.
constexpr int kShown = 2;

// Uses the line's own scale, so call it when the line has its final width; a point worked out
// before a resize would hit another minute.
QPoint AtMinute(CTimeLineWidget* line, int minute)
{
    // The middle of the minute's pixels, so that rounding cannot land on a neighbour.
    return QPoint((line->MinuteX(minute) + line->MinuteX(minute + 1)) / 2, line->height() / 2);
}

// Both ends are included: dragging from 60 to 119 marks sixty minutes. A single move event is
// sent, so the line has to fill in the minutes between the press and that point itself.
void Drag(CTimeLineWidget* line, int from, int to)
{
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, AtMinute(line, from));
    // A move during a drag has NoButton as its cause and the left button among those held, so the
    // event is built with exactly that.
    QMouseEvent move(QEvent::MouseMove, AtMinute(line, to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &move);
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, AtMinute(line, to));
}

// A server editor shown at a size where each minute has its own pixel. The constructor uses EXPECT
// because the fatal ASSERT macros cannot be used in a constructor.
struct Editor
{
    Editor()
    {
        editor.resize(1440 + 500, 600); // a pixel a minute or more
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // A pixel or more a minute, so that every minute can be hit.
        EXPECT_GE(editor.Grid()->Line(0, kShown)->width(), CTimeLineWidget::kMinutes);
    }
    CTimeLineWidget* Line(int day, int kind = kShown) { return editor.Grid()->Line(day, kind); }
    RecordSchedule editor;
};
} // namespace

// A double click on a drawn run opens the line's time-setting pop-up: the run's first and last minute are
// typed there; pressing another day's line closes it, pressing the same line again does not.
TEST(RecordScheduleTest, TheTimeSettingPopUpSetsARunToTheMinuteAndClosesOnAnotherDay)
{
    Editor e;
    CTimeLineWidget* monday = e.Line(kMonday);
    CTimeLineWidget* tuesday = e.Line(kMonday + 1);
    // Marks minutes 480 to 540, both included. The end of 09:00 read from the pop-up below is
    // therefore the last marked minute, not the first free one.
    Drag(monday, 8 * 60, 9 * 60);
    QTest::mouseDClick(monday, Qt::LeftButton, Qt::NoModifier, AtMinute(monday, 8 * 60 + 30));
    // This pointer is good while this pop-up is open; after it closes, the steps below ask the
    // line again.
    QFrame* popup = monday->TimeSettingWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(monday->TimeSettingBegin()->time(), QTime(8, 0));
    EXPECT_EQ(monday->TimeSettingEnd()->time(), QTime(9, 0));
    // an empty minute opens none
    QTest::mouseDClick(monday, Qt::LeftButton, Qt::NoModifier, AtMinute(monday, 20 * 60));
    // Null stands for closed. The double click on an empty minute opened nothing and also closed
    // the pop-up that was still showing.
    EXPECT_EQ(monday->TimeSettingWidget(), nullptr);
    QTest::mouseDClick(monday, Qt::LeftButton, Qt::NoModifier, AtMinute(monday, 8 * 60 + 30));
    ASSERT_NE(monday->TimeSettingWidget(), nullptr);
    QTimeEdit* end = monday->TimeSettingEnd();
    // Typed digits go to the selected section. Choosing the hour first makes "10" replace 09 and
    // leaves the minutes at 00.
    end->setFocus();
    end->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(end, QStringLiteral("10"));
    QTest::mouseClick(
        monday->TimeSettingWidget()->findChild<QPushButton*>(QStringLiteral("btnTimeSettingOk")),
        Qt::LeftButton);
    EXPECT_EQ(monday->TimeSettingWidget(), nullptr);
    // The typed end is included as well: 10:00 is minute 600, which is marked, while 601 stays
    // free and the start at 480 has not moved.
    EXPECT_TRUE(monday->Marks().IsMarked(10 * 60));
    EXPECT_FALSE(monday->Marks().IsMarked(10 * 60 + 1));
    EXPECT_TRUE(monday->Marks().IsMarked(8 * 60));

    // pressing the same line keeps its pop-up; pressing Tuesday's closes Monday's
    QTest::mouseDClick(monday, Qt::LeftButton, Qt::NoModifier, AtMinute(monday, 9 * 60));
    ASSERT_NE(monday->TimeSettingWidget(), nullptr);
    QTest::mousePress(monday, Qt::LeftButton, Qt::NoModifier, AtMinute(monday, 9 * 60));
    QTest::mouseRelease(monday, Qt::LeftButton, Qt::NoModifier, AtMinute(monday, 9 * 60));
    EXPECT_NE(monday->TimeSettingWidget(), nullptr);
    // A press and release without a move still marks the one minute under it. That gives Tuesday a
    // run at 540 for the next double click to open on.
    QTest::mousePress(tuesday, Qt::LeftButton, Qt::NoModifier, AtMinute(tuesday, 9 * 60));
    QTest::mouseRelease(tuesday, Qt::LeftButton, Qt::NoModifier, AtMinute(tuesday, 9 * 60));
    EXPECT_EQ(monday->TimeSettingWidget(), nullptr);
    // a tool button closes every pop-up
    QTest::mouseDClick(tuesday, Qt::LeftButton, Qt::NoModifier, AtMinute(tuesday, 9 * 60));
    ASSERT_NE(tuesday->TimeSettingWidget(), nullptr);
    QTest::mouseClick(e.editor.findChild<QPushButton*>(QStringLiteral("m_buttonErase")), Qt::LeftButton);
    EXPECT_EQ(tuesday->TimeSettingWidget(), nullptr);
    // leaving the editor's page closes it too
    QTest::mouseClick(e.editor.findChild<QPushButton*>(QStringLiteral("m_buttonErase")), Qt::LeftButton);
    QTest::mouseDClick(tuesday, Qt::LeftButton, Qt::NoModifier, AtMinute(tuesday, 9 * 60));
    ASSERT_NE(tuesday->TimeSettingWidget(), nullptr);
    // Hiding the grid stands in for a change of page. It is shown again afterwards so that the
    // editor ends as it began.
    e.editor.Grid()->hide();
    EXPECT_EQ(tuesday->TimeSettingWidget(), nullptr);
    e.editor.Grid()->show();

    // the device editor's lines only show: they open none
    RecordScheduleDev device;
    device.resize(1940, 600);
    device.show();
    CTimeLineWidget* display = device.Grid()->Line(kMonday, 0);
    // The whole line is marked first, so the double click does land on a run. The missing pop-up
    // then comes from the line being for display, not from an empty minute.
    display->DrawAll(true);
    QTest::mouseDClick(display, Qt::LeftButton, Qt::NoModifier, AtMinute(display, 60));
    EXPECT_EQ(display->TimeSettingWidget(), nullptr);
}

// Loaded spans merge where they overlap or touch; the hidden kinds 0 and 1 are written back from their
// lines, so a load and a save keep their periods, and a second round changes nothing.
TEST(RecordScheduleTest, OverlappingAndAdjacentSpansMergeAndHiddenKindsSurviveASave)
{
    // Add takes a start in seconds from midnight and a length, not an end.
    constexpr uint32_t kHour = 3600;
    Editor e;
    RefPtr<IVMSDataCHNRec> stored(IVMSDataCHNRec::CreateObject());
    IVMSDataSCH* kind2 = stored->GetSchedule(kShown);
    kind2->Add(kMonday, 8 * kHour, 1 * kHour);               // 08:00-09:00
    kind2->Add(kMonday, 8 * kHour + 1800, 1 * kHour + 1800); // 08:30-10:00 overlaps
    kind2->Add(kMonday, 10 * kHour, 1 * kHour);              // 10:00-11:00 touches
    kind2->Add(kMonday, 20 * kHour, 1800);                   // 20:00-20:30 apart
    kind2->Add(kMonday, 9 * kHour, 1);                       // inside a run, shorter than a minute
    // Runs from second 30 to second 3630. A line holds whole minutes, so both ends drop to the
    // minute and the period comes back as 0 to 3600.
    stored->GetSchedule(0)->Add(4, 30, 3600);                // kind 0, not whole minutes
    // A full day ends at 86400, one past its last second, and has to return as that value rather
    // than as 0 or 86399.
    stored->GetSchedule(1)->Add(6, 0, 86400);

    ASSERT_EQ(e.editor.ClearAllLines(), 0);
    ASSERT_EQ(e.editor.LoadSchedule(stored.get()), 0);
    RefPtr<IVMSDataCHNRec> saved(IVMSDataCHNRec::CreateObject());
    ASSERT_EQ(e.editor.SaveSchedule(saved.get()), 0);

    const auto& monday = saved->GetSchedule(kShown)->GetSchedule(kMonday);
    // Five periods went in and two come out. 08:00-09:00, 08:30-10:00, 10:00-11:00 and the single
    // second at 09:00 join into 08:00-11:00, while 20:00-20:30 stays apart.
    ASSERT_EQ(monday.size(), 2u);
    EXPECT_EQ(monday[0].start, 8 * kHour);
    EXPECT_EQ(monday[0].end, 11 * kHour);
    EXPECT_EQ(monday[1].start, 20 * kHour);
    EXPECT_EQ(monday[1].end, 20 * kHour + 1800);
    ASSERT_EQ(saved->GetSchedule(0)->GetSchedule(4).size(), 1u);
    EXPECT_EQ(saved->GetSchedule(0)->GetSchedule(4)[0].start, 0u);
    EXPECT_EQ(saved->GetSchedule(0)->GetSchedule(4)[0].end, 3600u);
    ASSERT_EQ(saved->GetSchedule(1)->GetSchedule(6).size(), 1u);
    EXPECT_EQ(saved->GetSchedule(1)->GetSchedule(6)[0].end, 86400u);

    ASSERT_EQ(e.editor.ClearAllLines(), 0);
    ASSERT_EQ(e.editor.LoadSchedule(saved.get()), 0);
    // The first save has already merged and rounded, so loading it and saving again must reproduce
    // it exactly. A difference here would mean that periods drift a little with every save.
    RefPtr<IVMSDataCHNRec> again(IVMSDataCHNRec::CreateObject());
    ASSERT_EQ(e.editor.SaveSchedule(again.get()), 0);
    for (int kind = 0; kind < 3; ++kind) {
        for (int day = 0; day < 7; ++day) {
            const auto& first = saved->GetSchedule(kind)->GetSchedule(day);
            const auto& second = again->GetSchedule(kind)->GetSchedule(day);
            // Fatal on purpose, because the loop below indexes both lists by the size of the
            // first.
            ASSERT_EQ(first.size(), second.size()) << kind << " " << day;
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(first[i].start, second[i].start);
                EXPECT_EQ(first[i].end, second[i].end);
            }
        }
    }
}

// A save replaces every schedule of the record; a day cleared by its button leaves nothing behind.
TEST(RecordScheduleTest, SavingReplacesEveryScheduleAndAClearedDayLeavesItEmpty)
{
    constexpr int kFriday = 5;
    Editor e;
    RefPtr<IVMSDataCHNRec> record(IVMSDataCHNRec::CreateObject());
    // A leftover period on Tuesday that the editor has not loaded. Its line is empty, so the save
    // must remove it instead of merging around it.
    record->GetSchedule(kShown)->Add(2, 0, 3600);
    Drag(e.Line(kFriday), 60, 119);
    ASSERT_EQ(e.editor.SaveSchedule(record.get()), 0);
    EXPECT_TRUE(record->GetSchedule(kShown)->GetSchedule(2).empty());
    ASSERT_EQ(record->GetSchedule(kShown)->GetSchedule(kFriday).size(), 1u);
    EXPECT_EQ(record->GetSchedule(kShown)->GetSchedule(kFriday)[0].start, 3600u);

    QTest::mouseClick(e.editor.Grid()->Button(WeekScheduleGrid::ClearColumn, kFriday), Qt::LeftButton);
    ASSERT_EQ(e.editor.SaveSchedule(record.get()), 0);
    // Friday held the last period, so clearing that day and saving leaves the whole record empty.
    EXPECT_TRUE(record->IsScheduleEmpty());
}

TEST(RecordScheduleTest, DraggingPaintsAndErasesMinutesThatSaveAsSpans)
{
    Editor e;
    CTimeLineWidget* monday = e.Line(kMonday);
    const int minute = 8 * 60;
    // Marks 480 to 599. The next drag marks 660 to 719, and the third, 580 to 670, overlaps both
    // and joins them into 480 to 719.
    Drag(monday, minute, minute + 119);
    Drag(monday, minute + 180, minute + 239); // 11:00-12:00, apart
    Drag(monday, minute + 100, minute + 190); // bridges both: they merge
    QTest::mouseClick(e.editor.findChild<QPushButton*>(QStringLiteral("m_buttonErase")), Qt::LeftButton);
    // every line erases now, the two hidden ones of each day too
    for (int day = 0; day < 7; ++day) {
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_TRUE(e.editor.Grid()->Line(day, kind)->IsErase()) << day << " " << kind;
    }
    // Erases 710 to 719 and leaves 480 to 709. The saved end is the start of the minute after the
    // last mark, 710 * 60 = 42600 seconds, or 11:50.
    Drag(monday, minute + 230, minute + 239); // erase the last ten minutes

    RefPtr<IVMSDataCHNRec> record(IVMSDataCHNRec::CreateObject());
    ASSERT_EQ(e.editor.SaveSchedule(record.get()), 0);
    const auto& spans = record->GetSchedule(kShown)->GetSchedule(kMonday);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].start, 8u * 3600);
    EXPECT_EQ(spans[0].end, 11u * 3600 + 50 * 60);
    EXPECT_TRUE(record->GetSchedule(kShown)->GetSchedule(0).empty());
    // A drag on the visible line must not spill onto the hidden lines of the same day.
    EXPECT_TRUE(record->GetSchedule(0)->IsEmpty());
}

TEST(RecordScheduleTest, KeyboardSelectsAndPaintsLikeTheMouse)
{
    Editor e;
    CTimeLineWidget* wednesday = e.Line(kWednesday);
    wednesday->setFocus();
    // Home goes to minute 0, nine Ctrl+Right steps of an hour reach 540, and 29 Shift+Right steps
    // of a minute stretch the selection to 569. Space then marks 540 to 569.
    QTest::keyClick(wednesday, Qt::Key_Home);
    for (int hour = 0; hour < 9; ++hour)
        QTest::keyClick(wednesday, Qt::Key_Right, Qt::ControlModifier);
    for (int step = 0; step < 29; ++step)
        QTest::keyClick(wednesday, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(wednesday, Qt::Key_Space);
    EXPECT_EQ(wednesday->Marks().Runs(), (std::vector<TimeLineMarks::Run>{{540, 569}}));
    // Space has ended the old selection, so this step starts a new one from the cursor at 569 and
    // covers 568 and 569. Had it shrunk the old one to 540-568, Delete would have left just minute
    // 569.
    QTest::keyClick(wednesday, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(wednesday, Qt::Key_Delete); // clears minutes 568-569
    EXPECT_EQ(wednesday->Marks().Runs(), (std::vector<TimeLineMarks::Run>{{540, 567}}));

    // A locked day takes neither keys nor the mouse.
    QTest::mouseClick(e.editor.Grid()->Button(WeekScheduleGrid::LockColumn, kWednesday), Qt::LeftButton);
    // Without the lock, End and Space would mark the last minute and the drag minutes 0 to 10. The
    // unchanged run below shows that both ways of input are refused.
    QTest::keyClick(wednesday, Qt::Key_End);
    QTest::keyClick(wednesday, Qt::Key_Space);
    Drag(wednesday, 0, 10);
    EXPECT_EQ(wednesday->Marks().Runs(), (std::vector<TimeLineMarks::Run>{{540, 567}}));
    e.editor.UnlockAll();
    // The same drag as before, now with a result, which shows that the lock was what stopped it.
    Drag(wednesday, 0, 10);
    EXPECT_TRUE(wednesday->Marks().IsMarked(5));
}

TEST(RecordScheduleTest, DayButtonsFillAndClearAllThreeLinesAndLockAllLocksEveryDay)
{
    Editor e;
    QTest::mouseClick(e.editor.Grid()->Button(WeekScheduleGrid::DrawColumn, kMonday), Qt::LeftButton);
    for (int kind = 0; kind < kScheduleLineKinds; ++kind)
        EXPECT_TRUE(e.Line(kMonday, kind)->Marks().IsFull()) << kind;
    // The fill just checked reached kind 0 although its line is hidden, so the day buttons act on
    // lines the user cannot see.
    EXPECT_FALSE(e.Line(kMonday, 0)->isVisible());
    QTest::mouseClick(e.editor.Grid()->Button(WeekScheduleGrid::ClearColumn, kMonday), Qt::LeftButton);
    for (int kind = 0; kind < kScheduleLineKinds; ++kind)
        EXPECT_TRUE(e.Line(kMonday, kind)->Marks().IsEmpty()) << kind;

    QTest::mouseClick(e.editor.Grid()->LockAllButton(), Qt::LeftButton);
    e.editor.Grid()->ForEachLine([](CTimeLineWidget* line, int day, int kind) {
        EXPECT_TRUE(line->IsLocked()) << day << " " << kind;
    });
    // The day is locked at this point, so pressing its lock button opens it, and it alone.
    QTest::mouseClick(e.editor.Grid()->Button(WeekScheduleGrid::LockColumn, kMonday), Qt::LeftButton);
    EXPECT_FALSE(e.Line(kMonday)->IsLocked());
    EXPECT_TRUE(e.Line(kWednesday)->IsLocked());
    // The lock-all button stays checked although Monday is open again. Its state must not be read
    // as proof that every day is locked.
    EXPECT_TRUE(e.editor.Grid()->LockAllButton()->isChecked());
}

TEST(RecordScheduleTest, CopyingADayThroughTheDialogAndCancellingIt)
{
    Editor e;
    Drag(e.Line(kMonday), 60, 119);
    Drag(e.Line(kWednesday), 600, 700);
    // Cancelling comes first, as it must change nothing; the confirmed round then starts from the
    // same marks.
    for (bool confirm : {false, true}) {
        // The copy button opens a modal dialog, and its click does not return until that closes.
        // The timer is set beforehand and fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&e, confirm] {
            // Ticks Wednesday and Friday, days 3 and 5. The click goes near the left edge because
            // a check box ignores clicks to the right of its label.
            CWeekCopyTo* dialog = e.editor.CopyDialog();
            for (int day : {3, 5})
                QTest::mouseClick(dialog->DayBox(day), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(8, dialog->DayBox(day)->height() / 2));
            if (confirm)
                dialog->accept();
            else
                dialog->reject();
        });
        QTest::mouseClick(e.editor.Grid()->Button(WeekScheduleGrid::CopyColumn, kMonday), Qt::LeftButton);
        // Minute 650 lies in Wednesday's own run of 600 to 700 and outside Monday's 60 to 119. It
        // survives a cancel and is gone after a copy, so copying replaces a day's marks instead of
        // adding to them.
        EXPECT_EQ(e.Line(kWednesday)->Marks().IsMarked(650), !confirm) << confirm;
        EXPECT_EQ(e.Line(5)->Marks() == e.Line(kMonday)->Marks(), confirm) << confirm;
    }
    EXPECT_TRUE(e.Line(kWednesday)->Marks() == e.Line(kMonday)->Marks());
    // Tuesday was not ticked, so it has to stay empty.
    EXPECT_TRUE(e.Line(2)->Marks().IsEmpty());
}

TEST(RecordScheduleTest, DeviceEditorShowsItsScheduleAndIgnoresTheMouse)
{
    RecordScheduleDev editor;
    editor.resize(1700, 700);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    CJXAlarmScheduleCfg schedule;
    schedule.AddPeriod(kWednesday, CJXTimePeriod(JXTimeOfDay(8, 0, 0), JXTimeOfDay(9, 0, 0), JX_DEFENSE_MD));
    editor.SetAlarmSchedule(&schedule);
    editor.SetAlarmSchedule(nullptr); // keeps the one attached
    // The editor hands back the very pointer it was given, not a copy, so the schedule object has
    // to stay alive as long as the editor uses it.
    EXPECT_EQ(editor.AlarmSchedule(), &schedule);
    RefPtr<IVMSDataCHNRec> record(IVMSDataCHNRec::CreateObject());
    record->GetSchedule(1)->Add(kWednesday, 8 * 3600, 3600);
    ASSERT_EQ(editor.LoadSchedule(record.get()), 0);
    CTimeLineWidget* md = editor.Grid()->Line(kWednesday, 1);
    // The device editor includes the minute in which a period ends. 08:00 plus 3600 seconds gives
    // 480 to 540, where the server editor would stop at 539.
    EXPECT_EQ(md->Marks().Runs(), (std::vector<TimeLineMarks::Run>{{480, 540}}));
    EXPECT_TRUE(editor.Grid()->Line(kWednesday, 0)->Marks().IsEmpty());
    EXPECT_TRUE(md->isVisible());
    Drag(md, 0, 100);
    EXPECT_FALSE(md->Marks().IsMarked(50));
    // A null record is refused with -1.
    EXPECT_EQ(editor.LoadSchedule(nullptr), -1);
}

// A span reaches the painted line by each editor's end rule and comes back from the line as the same span.
TEST(RecordScheduleTest, SpansArePaintedByEachEditorsRuleAndReadBackFromTheLine)
{
    Editor server;
    // Of the four spans, this is the one that may leave marks. The three after it have a day, a
    // kind or an order out of range and must be dropped without touching any other day.
    server.editor.DrawSpan(kWednesday, kShown, 8 * 3600, 9 * 3600);
    server.editor.DrawSpan(7, kShown, 0, 3600);          // no eighth day
    server.editor.DrawSpan(kMonday, 3, 0, 3600);         // no fourth kind
    server.editor.DrawSpan(kMonday, kShown, 7200, 3600); // ends before it starts
    CTimeLineWidget* line = server.Line(kWednesday);
    // Lets the event loop run so that the pending repaint happens before the picture is taken.
    QTest::qWait(20);
    const QImage painted = line->grab().toImage();
    const QColor lineColor = WeekScheduleGrid::LineColor(kShown);
    // The span covers minutes 480 to 539. Two minutes inside it must have the kind's colour, and
    // one on either side must not. The widget position doubles as a pixel position, which holds
    // while the device pixel ratio is 1.
    EXPECT_EQ(QColor(painted.pixel(AtMinute(line, 500))), lineColor);
    EXPECT_EQ(QColor(painted.pixel(AtMinute(line, 539))), lineColor);
    EXPECT_NE(QColor(painted.pixel(AtMinute(line, 541))), lineColor);
    EXPECT_NE(QColor(painted.pixel(AtMinute(line, 470))), lineColor);
    for (int day = 0; day < 7; ++day) {
        if (day != kWednesday)
            EXPECT_TRUE(server.Line(day)->Marks().IsEmpty()) << day;
    }
    RefPtr<IVMSDataSCH> schedule(IVMSDataSCH::CreateObject());
    // Writes the line's runs into the given schedule under that day. The end comes back as 09:00,
    // since one minute is added to the last marked one, 539.
    ASSERT_EQ(line->GetSchTimeList(kWednesday, schedule.get()), 0);
    ASSERT_EQ(schedule->GetSchedule(kWednesday).size(), 1u);
    EXPECT_EQ(schedule->GetSchedule(kWednesday)[0].start, 8u * 3600);
    EXPECT_EQ(schedule->GetSchedule(kWednesday)[0].end, 9u * 3600);
    EXPECT_EQ(line->GetSchTimeList(7, schedule.get()), -1);

    RecordScheduleDev device;
    // 86399 / 60 is 1439, the last minute of the day, and the device rule includes it, so the line
    // counts as full.
    device.DrawSpan(kWednesday, 0, 0, 86399);
    device.DrawSpan(kWednesday, 1, 8 * 3600, 9 * 3600);
    EXPECT_TRUE(device.Grid()->Line(kWednesday, 0)->Marks().IsFull());
    EXPECT_EQ(device.Grid()->Line(kWednesday, 1)->Marks().Runs(),
              (std::vector<TimeLineMarks::Run>{{480, 540}}));
}

// Each day's buttons and the lock-all button show a picture and say in their tool tip what they do.
TEST(RecordScheduleTest, ScheduleButtonsShowAPictureAndATip)
{
    Editor e;
    const struct
    {
        WeekScheduleGrid::Column column;
        const char* tip;
    } columns[] = {
        {WeekScheduleGrid::LockColumn, "K3789_LockLine"},
        {WeekScheduleGrid::DrawColumn, "K3758_DrawAll"},
        {WeekScheduleGrid::ClearColumn, "K3756_Clearall"},
        {WeekScheduleGrid::CopyColumn, "K3790_CopyTo"},
    };
    // The expected tips go through the same lookup as the keys, so the comparison does not depend
    // on the language.
    QList<QPair<QPushButton*, QString>> buttons = {{e.editor.Grid()->LockAllButton(), Tr("K3789_LockLine")}};
    // the tool bar's clear-all, draw-all and erase buttons: pictures too, no tip
    for (const char* tool : {"m_buttonDeleteAll", "m_buttonDrawAll", "m_buttonErase"})
        buttons << qMakePair(e.editor.findChild<QPushButton*>(QLatin1String(tool)), QString());
    for (const auto& column : columns)
        for (int day = 0; day < kScheduleDays; ++day)
            if (QPushButton* button = e.editor.Grid()->Button(column.column, day);
                button && button->isVisible())
                buttons << qMakePair(button, Tr(column.tip));
    // Lock-all and the three tools make four entries. More than seven are required, so the test
    // cannot pass with the day buttons missing.
    ASSERT_GT(buttons.size(), kScheduleDays);
    for (const auto& [button, tip] : buttons) {
        EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
        EXPECT_EQ(button->toolTip(), tip) << button->objectName().toStdString();
        // Draws the icon at the button's own size and counts the pixels that are more than half
        // opaque. A missing picture gives an empty image and a count of 0, which fails like a
        // blank one.
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += qAlpha(picture.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GE(inked, 20) << button->objectName().toStdString();
    }
}

// The style sheets and the record page find the week's widgets by their form names: every day, Saturday and
// Sunday included, carries its three lines and the buttons of its editor's columns under them.
TEST(RecordScheduleTest, EveryDaysLinesAndButtonsCarryTheirFormNames)
{
    // The position in this list is the day number used by Line and Button.
    const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const struct
    {
        WeekScheduleGrid::Column column;
        const char* suffix;
    } columns[] = {{WeekScheduleGrid::LockColumn, "Edit"},
                   {WeekScheduleGrid::DrawColumn, "DrawAll"},
                   {WeekScheduleGrid::ClearColumn, "DeleteAll"},
                   {WeekScheduleGrid::CopyColumn, "Copy"}};
    // Neither editor is shown, so names, parents and focus policies have to be in place after
    // construction.
    RecordSchedule server;
    RecordScheduleDev device;
    // the editor holds the groups it wires
    for (const auto& column : columns)
        EXPECT_EQ(server.Grid()->Group(column.column)->parent(), &server) << column.suffix;
    // the form's first day row takes no focus and no hover; the others take keys for drawing
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(server.Grid()->Line(0, kind)->focusPolicy(), Qt::NoFocus) << kind;
        EXPECT_FALSE(server.Grid()->Line(0, kind)->hasMouseTracking()) << kind;
        EXPECT_EQ(server.Grid()->Line(1, kind)->focusPolicy(), Qt::StrongFocus) << kind;
    }
    for (int day = 0; day < 7; ++day) {
        const QString name = QLatin1String(days[day]);
        // Kind 0 carries the bare day name, as in m_TimeLineDrawMon, and the others add their
        // number, as in m_TimeLineDrawMon_1. Comparing the found widget with Line also proves that
        // name and index lead to the same line.
        for (WeekScheduleGrid* grid : {server.Grid(), device.Grid()}) {
            EXPECT_EQ(grid->findChild<CTimeLineWidget*>(QStringLiteral("m_TimeLineDraw") + name),
                      grid->Line(day, 0))
                << days[day];
            for (int kind = 1; kind < 3; ++kind) {
                EXPECT_EQ(grid->findChild<CTimeLineWidget*>(
                              QStringLiteral("m_TimeLineDraw%1_%2").arg(name).arg(kind)),
                          grid->Line(day, kind))
                    << days[day] << kind;
            }
        }
        for (const auto& column : columns) {
            QPushButton* button = server.Grid()->Button(column.column, day);
            // Fatal, because the name is read through this pointer next.
            ASSERT_TRUE(button) << days[day] << column.suffix;
            EXPECT_EQ(button->objectName(),
                      QStringLiteral("m_button%1%2").arg(name, QLatin1String(column.suffix)));
            // the device editor has only the draw column
            EXPECT_EQ(device.Grid()->Button(column.column, day) != nullptr,
                      column.column == WeekScheduleGrid::DrawColumn)
                << days[day] << column.suffix;
        }
        EXPECT_EQ(device.Grid()->Button(WeekScheduleGrid::DrawColumn, day)->objectName(),
                  QStringLiteral("m_button%1DrawAll").arg(name));
    }
}
