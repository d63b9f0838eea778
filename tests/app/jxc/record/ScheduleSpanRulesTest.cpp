/*
 * Checks how recording spans in seconds become minute marks, how one day's lines are copied to
 * others, and how device alarm periods become record schedules. Days count from Sunday as 0, and
 * each day has one line per schedule kind. The last test joins the steps: device periods go into a
 * record, the record is loaded into the device editor, and the marks are read from its grid.
 */
#include "record/rules/ScheduleSpanRules.h"

#include "record/RecordScheduleDev.h"
#include "record/WeekScheduleGrid.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "Plimsa/CTimeLineWidget.h"

#include <gtest/gtest.h>

using namespace ScheduleSpanRules;

namespace {
constexpr uint32_t kHour = 3600;

RefPtr<IVMSDataCHNRec> NewRecord()
{
    return RefPtr<IVMSDataCHNRec>(IVMSDataCHNRec::CreateObject());
}

std::vector<IVMSDataSCH::tag_ITEMSCH> Spans(const IVMSDataCHNRec& record, int kind, int day)
{
    return record.GetSchedule(kind)->GetSchedule(day);
}
} // namespace

TEST(ScheduleSpanRulesTest, SpansMarkWholeMinutesByTheEditorsEndRule)
{
    // Minutes are seconds divided by 60, rounded down. A span from 8:00 to 9:00 ends at 32400 s,
    // minute 540: BeforeEndMinute stops at 539, InEndMinute includes 540. From 10 s to 50 s,
    // BeforeEndMinute would end before minute 0, so nothing is drawn. Day 7 and kind 3 are refused
    // as out of range.
    const struct
    {
        uint32_t day, kind, start, end;
        SpanEnd rule;
        bool drawn;
        int first, last;
    } cases[] = {
        {3, 2, 8 * kHour, 9 * kHour, SpanEnd::BeforeEndMinute, true, 480, 539},
        {3, 2, 8 * kHour + 30, 9 * kHour + 59, SpanEnd::BeforeEndMinute, true, 480, 539},
        {0, 0, 0, 86400, SpanEnd::BeforeEndMinute, true, 0, 1439},
        {3, 1, 8 * kHour, 9 * kHour, SpanEnd::InEndMinute, true, 480, 540},
        {6, 0, 0, 86399, SpanEnd::InEndMinute, true, 0, 1439},
        {1, 0, 10, 50, SpanEnd::BeforeEndMinute, false, 0, 0}, // ends inside the first minute
        {1, 0, 600, 600, SpanEnd::BeforeEndMinute, false, 0, 0},
        {1, 0, 9 * kHour, 8 * kHour, SpanEnd::InEndMinute, false, 0, 0},
        {7, 0, 0, 60, SpanEnd::InEndMinute, false, 0, 0},
        {0, 3, 0, 60, SpanEnd::InEndMinute, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that a range left unwritten can't pass for minute 0.
        MinuteRange range{-1, -1};
        ASSERT_EQ(SpanToMinutes(c.day, c.kind, c.start, c.end, c.rule, &range), c.drawn)
            << c.day << " " << c.start << "-" << c.end;
        if (c.drawn) {
            EXPECT_EQ(range.first, c.first) << c.start;
            EXPECT_EQ(range.last, c.last) << c.end;
        }
    }
}

TEST(ScheduleSpanRulesTest, CopyingADayGivesTheTargetsExactlyItsLines)
{
    WeekLines lines;
    lines[1][2].Mark(480, 539, true);
    lines[1][0].Mark(0, 10, true);
    lines[3][2].Mark(1000, 1100, true); // Wednesday had its own
    lines[2][2].Mark(5, 6, true);       // Tuesday is not a target

    // The targets are a bit mask by day: bits 1, 3 and 5 give 42. The source day is among them and
    // must keep its own lines.
    CopyDay(lines, 1, (1u << 1) | (1u << 3) | (1u << 5));

    for (int day : {1, 3, 5}) {
        for (int kind = 0; kind < kScheduleLineKinds; ++kind)
            EXPECT_TRUE(lines[day][kind] == lines[1][kind]) << day << " " << kind;
    }
    // Copying replaces the target's lines rather than merging into them, so Wednesday's own marks
    // are gone.
    EXPECT_FALSE(lines[3][2].IsMarked(1000));
    EXPECT_TRUE(lines[2][2].IsMarked(5));
    EXPECT_TRUE(lines[4][2].IsEmpty());
}

TEST(ScheduleSpanRulesTest, DevicePeriodsGoToTheSchedulesOfTheirFlags)
{
    CJXAlarmScheduleCfg schedule;
    // The period's flags choose the schedules: this one lands in kind 1 only, Friday's in every
    // kind, and Sunday's, with flags 0, in none.
    schedule.AddPeriod(JX_WEDNESDAY,
                       CJXTimePeriod(JXTimeOfDay(8, 0, 0), JXTimeOfDay(9, 0, 0), JX_DEFENSE_MD));
    schedule.AddPeriod(JX_FRIDAY,
                       CJXTimePeriod(JXTimeOfDay(0, 0, 0), JXTimeOfDay(23, 59, 59), kJXDefenseAll));
    schedule.AddPeriod(JX_SUNDAY, CJXTimePeriod(JXTimeOfDay(1, 0, 0), JXTimeOfDay(2, 0, 0), 0));
    auto record = NewRecord();
    DeviceScheduleToRecord(schedule, *record);

    ASSERT_EQ(Spans(*record, 1, 3).size(), 1u);
    EXPECT_EQ(Spans(*record, 1, 3)[0].start, 8 * kHour);
    EXPECT_EQ(Spans(*record, 1, 3)[0].end, 9 * kHour);
    EXPECT_TRUE(Spans(*record, 0, 3).empty());
    EXPECT_TRUE(Spans(*record, 2, 3).empty());
    for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
        ASSERT_EQ(Spans(*record, kind, 5).size(), 1u) << kind;
        EXPECT_EQ(Spans(*record, kind, 5)[0].end, 86399u);
        EXPECT_TRUE(Spans(*record, kind, 0).empty());
    }

    // The device editor shows the period up to the minute of its end second.
    RecordScheduleDev editor;
    ASSERT_EQ(editor.LoadSchedule(record.get()), 0);
    const auto marks = [&editor](int day, int kind) { return editor.Grid()->Line(day, kind)->Marks(); };
    // The end at 32400 s falls in minute 540, which is marked as under InEndMinute.
    EXPECT_TRUE(marks(3, 1).IsMarked(540));
    EXPECT_FALSE(marks(3, 1).IsMarked(541));
    EXPECT_TRUE(marks(3, 0).IsEmpty());
    // 86399 s falls in minute 1439, the last of the day; stopping before the end minute would
    // leave the line one short of full.
    EXPECT_TRUE(marks(5, 2).IsFull());
}
