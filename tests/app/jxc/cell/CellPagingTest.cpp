#include "cell/panel/CellPaging.h"

#include <gtest/gtest.h>

using namespace CellPaging;

TEST(CellPaging, ShortLastPagesTakeASmallerLayoutOnlyWhenItIsMuchSmaller)
{
    struct Case
    {
        int layout;
        int cellsInUse;
        int page;
        int first;
        int pageLayout;
    };
    const Case cases[] = {
        {9, 10, 2, 9, 1},      // one cell left: a single big cell
        {9, 16, 2, 9, 9},      // seven left map to layout 8, not below 5: the page keeps layout 9
        {4, 10, 3, 8, 4},      // two left map to layout 4
        {16, 20, 2, 16, 4},    // four left of sixteen: layout 4
        {36, 128, 4, 108, 36}, // twenty left map to layout 20, not below 19
        {4, 4, 1, 0, 4},
    };
    for (const Case& c : cases) {
        const PagePlan plan = PlanPage(*GetSplitLayout(c.layout), c.cellsInUse, c.page);
        EXPECT_EQ(plan.first, c.first) << c.layout << "/" << c.cellsInUse;
        EXPECT_EQ(plan.layout.GetId(), c.pageLayout) << c.layout << "/" << c.cellsInUse << " page " << c.page;
    }
    EXPECT_EQ(PageCount(10, 4), 3);
    EXPECT_EQ(PageCount(10, 9), 2);
    EXPECT_EQ(PageCount(4, 4), 1);
    EXPECT_EQ(PageCount(0, 4), 1);
}

TEST(CellPaging, FlipPositionAndControls)
{
    EXPECT_EQ(FlipPosition(-1, 1, 1, 4, 4), std::make_pair(1, 1));
    EXPECT_EQ(FlipPosition(1, 1, 1, 4, 4), std::make_pair(2, 4));
    // last page of 9 cells on layout 9 with 10 in use: cell 9 alone
    EXPECT_EQ(FlipPosition(9, 2, 2, 9, 1), std::make_pair(1, 1));
    EXPECT_EQ(FlipPosition(3, 1, 2, 9, 1), std::make_pair(4, 9));

    EXPECT_TRUE(FlipControlsWanted(10, 800, 4));
    EXPECT_TRUE(FlipControlsWanted(790, 800, 4));
    EXPECT_FALSE(FlipControlsWanted(400, 800, 4));
    EXPECT_FALSE(FlipControlsWanted(0, 800, 4));
    EXPECT_FALSE(FlipControlsWanted(10, 800, 1)) << "one cell: nothing to flip to";
}
