// The rules of the monitor-project editors: proposed names, intervals, start times within a plan, the ids
// of new channels and the limits of plans.
#include "cruise/rules/CruiseEditRules.h"

#include <gtest/gtest.h>

using namespace CruiseEditRules;

// The first gap is taken, not the number after the highest: with 1 and 3 stored the answer is 2.
// Only an exact match blocks a number, so "Task 01" leaves "Task 1" free.
TEST(CruiseEditRulesTest, TheProposedNameIsTheSmallestFreeNumber)
{
    const struct
    {
        QStringList stored;
        QString expected;
    } cases[] = {
        {{}, "Task 1"},
        {{"Task 1", "Task 3", "Other"}, "Task 2"},
        {{"Task 1", "Task 2", "Task 3"}, "Task 4"},
        // names compare exactly: case and spaces count
        {{"task 1", "Task 1 ", " Task 1"}, "Task 1"},
        {{"Task 01"}, "Task 1"},
        {{"Task 2"}, "Task 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposeName(QStringLiteral("Task"), c.stored), c.expected)
            << c.stored.join('|').toStdString();
    EXPECT_EQ(ProposeName(QStringLiteral("Plan"), {"Plan 1", "Plan 3"}), QStringLiteral("Plan 2"));
}

TEST(CruiseEditRulesTest, IntervalsStayWithinTenSecondsAndTwelveHours)
{
    // Text without a usable number ends at the lower limit of 10. The 14-digit entry does not fit
    // a 32-bit int, yet must end at 43200 and not at 10, as a failed conversion read as 0 would.
    const std::pair<QString, int> typed[] = {{"5", 10},
                                             {"", 10},
                                             {"0", 10},
                                             {"10", 10},
                                             {"43200", 43200},
                                             {"50000", 43200},
                                             {"99999999999999", 43200},
                                             {"600", 600}};
    for (const auto& [text, expected] : typed)
        EXPECT_EQ(ClampInterval(text), expected) << text.toStdString();
    // Unlike ClampInterval, this check corrects nothing: 9 and 43201 are refused, the limits
    // themselves accepted.
    const std::pair<int, bool> table[] = {{9, false}, {10, true}, {43200, true}, {43201, false}, {-5, false}};
    for (const auto& [seconds, taken] : table)
        EXPECT_EQ(IsIntervalAccepted(seconds), taken) << seconds;
}

TEST(CruiseEditRulesTest, StartTimesCompareToTheSecond)
{
    const std::vector<QTime> starts = {QTime(8, 0, 0), QTime(12, 30, 15)};
    // 12:30:15.900 counts as taken because 12:30:15 is, while one second after 08:00:00 is free.
    const std::pair<QTime, bool> cases[] = {
        {QTime(8, 0, 0), true},
        {QTime(8, 0, 1), false},
        // milliseconds play no role
        {QTime(12, 30, 15, 900), true},
        {QTime(20, 0, 0), false},
    };
    for (const auto& [time, taken] : cases)
        EXPECT_EQ(IsTimeTaken(time, starts), taken) << time.toString().toStdString();
    EXPECT_FALSE(IsTimeTaken(QTime(8, 0, 0), {}));
}

TEST(CruiseEditRulesTest, PlanLimitsAndNewChannelIds)
{
    // The tile goes at 50 items and stays away beyond that, so a list already over the limit is
    // covered too.
    const std::pair<int, bool> tiles[] = {{0, true}, {49, true}, {50, false}, {51, false}};
    for (const auto& [items, shown] : tiles)
        EXPECT_EQ(ShowsAddTile(items), shown) << items;
    // Ten plans are the limit: with 9 rows one more may be made.
    const std::pair<int, bool> plans[] = {{0, true}, {9, true}, {10, false}, {11, false}};
    for (const auto& [rows, allowed] : plans)
        EXPECT_EQ(MayCreatePlan(rows), allowed) << rows;
    // The search starts at the count plus one and moves up past taken ids. {2, 3, 4} starts at 4,
    // which is taken, and gives 5; {5} starts at 2, which is free. So the result is neither the
    // highest plus one nor always the smallest gap: {1, 3} gives 4, not 2.
    const std::pair<std::vector<uint32_t>, uint32_t> ids[] = {{{}, 1},        {{1, 2}, 3}, {{3, 1}, 4},
                                                              {{2, 3, 4}, 5}, {{1, 3}, 4}, {{5}, 2}};
    for (const auto& [taken, expected] : ids)
        EXPECT_EQ(NextChannelId(taken), expected);
    EXPECT_STREQ(StreamTypeKey(0), "K6920_AutoSelectStream");
    EXPECT_STREQ(StreamTypeKey(2), "K0436_SubStream");
    // An unknown stream type gives "--", not an empty string.
    EXPECT_STREQ(StreamTypeKey(3), "--");
}
