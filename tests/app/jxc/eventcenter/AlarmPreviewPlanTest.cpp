// The alarm preview's plan for a rule's preview list, given what its windows show now.
#include "eventcenter/preview/AlarmPreviewPlan.h"

#include <gtest/gtest.h>

namespace {
using Channel = AlarmPreviewPlan::Channel;

// One row of the table: list and shownNow go into Make, the remaining fields are what the plan
// must hold.
struct PlanCase
{
    const char* name;
    QString list;
    std::vector<Channel> shownNow;
    int grid;
    // Packed without gaps, so a position here is not always a window index: "12_1,bad,12_3" shows
    // two channels but starts windows 0 and 2.
    std::vector<Channel> shown;
    std::vector<int> startedWindows;
};

// Keeps the order of the starts, so the comparison with startedWindows checks order as well as
// content.
std::vector<int> Windows(const AlarmPreviewPlan& plan)
{
    std::vector<int> windows;
    for (const AlarmPreviewPlan::Start& start : plan.starts)
        windows.push_back(start.window);
    return windows;
}
} // namespace

TEST(AlarmPreviewPlan, ListsAgainstWhatTheWindowsShow)
{
    const std::vector<Channel> four = {{12, 1}, {12, 2}, {12, 3}, {12, 4}};
    // A window starts only where its channel changes: with 12_1 in window 0, the list "12_1"
    // starts nothing and "13_1" starts window 0. The grid number counts windows per side, so 2 has
    // room for four.
    const PlanCase cases[] = {
        {"first list", QStringLiteral("12_1,12_2"), {}, 2, {{12, 1}, {12, 2}}, {0, 1}},
        {"same list again restarts nothing", QStringLiteral("12_1,12_2"), {{12, 1}, {12, 2}}, 2,
         {{12, 1}, {12, 2}}, {}},
        {"one channel after four: one window, replaced only when it differs", QStringLiteral("12_1"), four, 1,
         {{12, 1}}, {}},
        {"one other channel after four", QStringLiteral("13_1"), four, 1, {{13, 1}}, {0}},
        {"a trailing comma takes the larger grid", QStringLiteral("12_1,"), {}, 2, {{12, 1}}, {0}},
        {"an item not of two pieces keeps its window", QStringLiteral("12_1,bad,12_3"), {}, 2,
         {{12, 1}, {12, 3}}, {0, 2}},
        {"a piece that is no number reads as 0", QStringLiteral("x_2"), {}, 1, {{0, 2}}, {0}},
        {"an empty list starts nothing", QString(), four, 1, {}, {}},
        {"items beyond four have no window", QStringLiteral("1_1,1_2,1_3,1_4,1_5"), {}, 2,
         {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {0, 1, 2, 3}},
    };
    for (const PlanCase& c : cases) {
        const AlarmPreviewPlan plan = AlarmPreviewPlan::Make(c.list, c.shownNow);
        // EXPECT lets the remaining rows run after a mismatch, and the name tells which row
        // failed.
        EXPECT_EQ(plan.gridSize, c.grid) << c.name;
        EXPECT_EQ(plan.shown, c.shown) << c.name;
        EXPECT_EQ(Windows(plan), c.startedWindows) << c.name;
    }
}
