/*
 * Checks the rules behind the time-period dialog without any widget. Rows are loaded from one day
 * of a schedule, tested for a begin later than its end, and saved into the days named by a bit
 * mask. Saving overwrites the first kRows periods of a ticked day, adds what is missing and leaves
 * later periods alone. The tick and default-time helpers are checked by value.
 */
#include "record/rules/TimePeriodRules.h"

#include "JXConfig/CJXAlarmScheduleCfg.h"

#include <gtest/gtest.h>

using namespace TimePeriodRules;

namespace {
Row MakeRow(int h1, int m1, int s1, int h2, int m2, int s2, int flags)
{
    return {JXTimeOfDay(h1, m1, s1), JXTimeOfDay(h2, m2, s2), flags};
}
} // namespace

TEST(TimePeriodRulesTest, ARowBeginningAfterItsEndIsRefusedWhateverItsFlags)
{
    const struct
    {
        const char* name;
        int row;
        Row value;
        int refused;
    } cases[] = {
        {"equal times pass", 2, MakeRow(10, 0, 0, 10, 0, 0, 0), -1},
        {"one second after the end", 4, MakeRow(10, 0, 1, 10, 0, 0, 0), 4},
        {"flags do not matter", 0, MakeRow(23, 59, 59, 0, 0, 0, kJXDefenseAll), 0},
        {"whole day", 5, MakeRow(0, 0, 0, 23, 59, 59, JX_DEFENSE_COMMON), -1},
    };
    for (const auto& c : cases) {
        // Only the row under test is filled; the other rows stay at their defaults, which pass, so
        // the result depends on one row. A result of -1 means that no row was refused.
        Rows rows;
        rows[static_cast<size_t>(c.row)] = c.value;
        EXPECT_EQ(FirstRefusedRow(rows), c.refused) << c.name;
    }
    // With two bad rows the lower index is reported.
    Rows twoBad;
    twoBad[1] = MakeRow(2, 0, 0, 1, 0, 0, 0);
    twoBad[3] = MakeRow(2, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(FirstRefusedRow(twoBad), 1);
}

TEST(TimePeriodRulesTest, SavingTopsTickedDaysUpToSixAndKeepsLaterPeriods)
{
    CJXAlarmScheduleCfg schedule;
    schedule.AddPeriod(JX_MONDAY,
                       CJXTimePeriod(JXTimeOfDay(1, 0, 0), JXTimeOfDay(2, 0, 0), JX_DEFENSE_ALARM));
    schedule.AddPeriod(JX_MONDAY,
                       CJXTimePeriod(JXTimeOfDay(3, 0, 0), JXTimeOfDay(4, 0, 0), JX_DEFENSE_ALARM));
    // Friday gets two periods more than the dialog has rows. Each begins at the hour equal to its
    // index, so the survivors can be recognised after saving.
    for (int i = 0; i < 8; ++i)
        schedule.AddPeriod(JX_FRIDAY,
                           CJXTimePeriod(JXTimeOfDay(i, 0, 0), JXTimeOfDay(i, 30, 0), JX_DEFENSE_MD));
    schedule.AddPeriod(JX_TUESDAY, CJXTimePeriod(JXTimeOfDay(5, 0, 0), JXTimeOfDay(6, 0, 0), JX_DEFENSE_MD));
    const CJXAlarmScheduleCfg tuesdayBefore = schedule;

    Rows rows = LoadRows(schedule, JX_WEDNESDAY); // Wednesday is empty: six blank rows
    EXPECT_TRUE(rows[0] == Row());
    rows[0] = MakeRow(8, 0, 0, 12, 0, 0, JX_DEFENSE_COMMON);
    rows[1] = MakeRow(10, 0, 0, 14, 0, 0, JX_DEFENSE_MD | JX_DEFENSE_ALARM); // overlaps, kept as it is
    const unsigned mask = (1u << JX_MONDAY) | (1u << JX_WEDNESDAY) | (1u << JX_FRIDAY);
    // The third argument names the kinds the rows may change. With kJXDefenseAll the stored flags
    // are replaced outright, so Friday's old MD flags vanish where the rows are blank.
    SaveRows(rows, mask, kJXDefenseAll, schedule);

    // Monday is topped up from two periods and Wednesday from none, and both read back equal to
    // the saved rows.
    for (int day : {JX_MONDAY, JX_WEDNESDAY}) {
        ASSERT_EQ(schedule.GetPeriodCount(day), kRows) << day;
        EXPECT_TRUE(LoadRows(schedule, day) == rows) << day;
    }
    ASSERT_EQ(schedule.GetPeriodCount(JX_FRIDAY), 8);
    EXPECT_TRUE(LoadRows(schedule, JX_FRIDAY) == rows);
    // Periods 6 and 7 lie past the six rows, so they keep their 06:00 and 07:00 starts.
    EXPECT_EQ(schedule.GetPeriod(JX_FRIDAY, 6)->GetBeginTime().GetHour(), 6);
    EXPECT_EQ(schedule.GetPeriod(JX_FRIDAY, 7)->GetBeginTime().GetHour(), 7);
    EXPECT_EQ(schedule.GetPeriodCount(JX_TUESDAY), 1);
    EXPECT_TRUE(*schedule.GetPeriod(JX_TUESDAY, 0) == *tuesdayBefore.GetPeriod(JX_TUESDAY, 0));
    // Blank rows are stored too.
    EXPECT_EQ(schedule.GetPeriod(JX_MONDAY, 5)->GetFlags(), 0);

    // A kind whose heading is hidden keeps its flag.
    Rows common;
    common[0] = MakeRow(6, 0, 0, 7, 0, 0, JX_DEFENSE_COMMON);
    SaveRows(common, 1u << JX_TUESDAY, JX_DEFENSE_COMMON, schedule);
    // Tuesday held MD. Only COMMON may change here, so MD stays and COMMON is added, while the
    // begin time still moves from 5 to 6 o'clock.
    EXPECT_EQ(schedule.GetPeriod(JX_TUESDAY, 0)->GetFlags(), JX_DEFENSE_MD | JX_DEFENSE_COMMON);
    EXPECT_EQ(schedule.GetPeriod(JX_TUESDAY, 0)->GetBeginTime().GetHour(), 6);
}

TEST(TimePeriodRulesTest, DayTicksAndDefaultTimes)
{
    EXPECT_EQ(TickAllDays(JX_WEDNESDAY, true), kAllDays);
    // Clearing all days still leaves the edited day ticked, so the mask is never empty here.
    EXPECT_EQ(TickAllDays(JX_WEDNESDAY, false), 1u << JX_WEDNESDAY);
    EXPECT_TRUE(DefaultTime(FocusedEdit::Begin) == JXTimeOfDay(0, 0, 0));
    EXPECT_TRUE(DefaultTime(FocusedEdit::End) == JXTimeOfDay(23, 59, 59));
}
