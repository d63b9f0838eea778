/*
 * Tests the table of split-screen layouts, the lookups by id and by window count, and the
 * conversion of grid cells to pixels. A layout is a grid of columns and rows plus a list of cell
 * rectangles in grid units, where a merged cell spans several units. The table tests establish
 * that each grid is covered exactly once; the pixel tests then check the same layouts as drawn,
 * with a fixed margin and whole-number sizes.
 */
#include "Plimsa/SplitLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Ids below 1000 equal the layout's cell count; those from 1000 up do not, as 1003 has six cells.
const std::vector<int> kTableIds{1,  4,   5,    6,    8,    9,    13,   16,   20,   25,   32,   36,
                                 64, 128, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
}

TEST(SplitLayoutTable, HoldsExactlyTheKnownIdsAndEachCoversItsGridOnce)
{
    const auto& table = SplitLayoutTable();
    // Equal sizes together with the lookup of each id below rule out extra entries, so a new
    // layout must be listed in kTableIds too.
    ASSERT_EQ(table.size(), kTableIds.size());
    for (int id : kTableIds) {
        ASSERT_EQ(table.count(id), 1u) << id;
        const SplitLayout& layout = table.at(id);
        EXPECT_TRUE(layout.IsBuiltIn());
        EXPECT_TRUE(layout.IsValid()) << id;
        EXPECT_EQ(layout.GetId(), id);
        // One counter per grid position, row by row: in a grid of 4 columns, column 1 of row 2 is
        // counter 2 * 4 + 1 = 9.
        std::vector<int> covered(static_cast<size_t>(layout.GetColumns() * layout.GetRows()), 0);
        for (const CellRect& c : layout.GetCellRects()) {
            // Fatal on purpose: a cell outside the grid would make the loops below write past the
            // counters.
            ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.width <= layout.GetColumns() &&
                        c.y + c.height <= layout.GetRows())
                << "layout " << id;
            for (int y = c.y; y < c.y + c.height; ++y)
                for (int x = c.x; x < c.x + c.width; ++x)
                    ++covered[static_cast<size_t>(y * layout.GetColumns() + x)];
        }
        // A 0 is a gap and a 2 an overlap; either one fails.
        for (int count : covered)
            EXPECT_EQ(count, 1) << "layout " << id << " must cover every grid position once";
        if (id < 1000) {
            EXPECT_EQ(layout.GetCellCount(), id);
        }
    }
}

TEST(SplitLayoutTable, KeepsTheCellOrderOfTheMergedLayouts)
{
    struct Case
    {
        int id;
        int cell;
        // Column, row, width and height in grid units: cell 4 of layout 5 starts at column 0 of
        // row 1 and is 4 wide and 3 high.
        CellRect rect;
    };
    // The position in the list is what is pinned here, as a merged cell need not come first. In
    // layout 13 the 2 by 2 cell is number 5, and number 6 follows to its right at column 3.
    const Case cases[] = {
        {5, 4, {0, 1, 4, 3}},    {6, 0, {0, 0, 2, 2}},    {6, 3, {0, 2, 1, 1}},    {8, 0, {0, 0, 3, 3}},
        {8, 4, {0, 3, 1, 1}},    {13, 5, {1, 1, 2, 2}},   {13, 6, {3, 1, 1, 1}},   {20, 1, {3, 0, 3, 3}},
        {20, 2, {0, 3, 1, 1}},   {32, 9, {2, 2, 3, 3}},   {32, 17, {6, 4, 1, 1}},  {32, 18, {0, 5, 1, 1}},
        {128, 2, {6, 0, 1, 1}},  {128, 20, {0, 3, 1, 1}}, {1003, 2, {0, 1, 1, 2}}, {1007, 1, {0, 2, 3, 2}},
        {1007, 2, {3, 0, 1, 1}}, {1009, 3, {0, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto rect = GetSplitLayout(c.id)->GetCellRect(c.cell);
        ASSERT_TRUE(rect.has_value());
        EXPECT_EQ(*rect, c.rect) << "layout " << c.id << " cell " << c.cell;
    }
}

TEST(SplitLayout, WindowCountsAreRaisedToASupportedLayout)
{
    // Pairs of window count and expected id. A count between two layouts goes up to the next, so
    // 10 windows get 13 cells. Six windows get layout 6 and not 1003, which also has six cells.
    const std::pair<int, int> cases[] = {{1, 1},   {2, 4},   {4, 4},   {5, 5},     {6, 6},    {7, 8},
                                         {9, 9},   {10, 13}, {11, 13}, {14, 16},   {17, 20},  {21, 25},
                                         {26, 32}, {33, 36}, {37, 64}, {100, 128}, {128, 128}};
    for (const auto& [count, id] : cases) {
        const SplitLayout* layout = GetSplitLayoutForCount(count);
        ASSERT_NE(layout, nullptr) << count;
        EXPECT_EQ(layout->GetId(), id) << count;
    }
    // 128 is the largest count served; zero, negative and larger counts give null, so callers must
    // check the result.
    for (int refused : {0, -3, 129})
        EXPECT_EQ(GetSplitLayoutForCount(refused), nullptr) << refused;
    EXPECT_EQ(GetSplitLayout(7), nullptr) << "the lookup by id does not round";
    ASSERT_NE(GetSplitLayout(1003), nullptr);
    EXPECT_EQ(GetSplitLayout(1003)->GetColumns(), 4);
    EXPECT_EQ(GetSplitLayout(1003)->GetCellCount(), 6);
    // Compares addresses: both lookups must lead to the same layout object.
    EXPECT_EQ(GetSplitLayoutByCount(9), GetSplitLayout(9));
}

TEST(SplitLayout, ValidityAndGridRebuild)
{
    // Ten cells cannot fit the nine positions of a 3 by 3 grid. Such a layout gives a null
    // rectangle even for a cell that would fit by itself.
    std::vector<CellRect> ten(10, CellRect{0, 0, 1, 1});
    const SplitLayout crowded(1, 3, 3, ten);
    EXPECT_FALSE(crowded.IsValid());
    EXPECT_TRUE(crowded.GetPixelRect(QSize(300, 300), ten[0]).isNull());
    EXPECT_FALSE(SplitLayout().IsValid());

    SplitLayout grid;
    grid.SetGrid(3, 2, true);
    ASSERT_EQ(grid.GetCellCount(), 6);
    const CellRect order[] = {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1},
                              {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(*grid.GetCellRect(i), order[i]);
    EXPECT_FALSE(grid.GetCellRect(-1).has_value());
    EXPECT_FALSE(grid.GetCellRect(6).has_value());
    // The new grid has 16 positions, but with false only its dimensions change and the six old
    // rectangles remain.
    grid.SetGrid(4, 4, false);
    EXPECT_EQ(grid.GetCellCount(), 6) << "without rebuild the rectangles stay";

    // A layout outside the table: one cell across the top and two below fill the 2 by 2 grid, so
    // it is valid whether or not it is marked built-in.
    SplitLayout custom(2563, 2, 2, {{0, 0, 2, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}});
    custom.SetBuiltIn(false);
    EXPECT_FALSE(custom.IsBuiltIn());
    EXPECT_TRUE(custom.IsValid());
}

TEST(SplitLayout, PixelRectanglesStartTwoPixelsInsideAndTruncateEachValue)
{
    const SplitLayout& four = *GetSplitLayout(4);
    // The margin of 2 on each side leaves 400 by 300, so a unit is 200 by 150 and the second
    // column and row start at 202 and 152.
    EXPECT_EQ(four.GetPixelRect(QSize(404, 304), {1, 1, 1, 1}), QRect(202, 152, 200, 150));
    const SplitLayout& nine = *GetSplitLayout(9);
    // Here 96 pixels remain, 32 for each of three units, and the middle one starts at 2 + 32 = 34.
    EXPECT_EQ(nine.GetPixelRect(QSize(100, 100), {1, 1, 1, 1}), QRect(34, 34, 32, 32));
    // a merged cell spans its units
    const SplitLayout& eight = *GetSplitLayout(8);
    // A unit is 800 / 4 = 200 wide and 400 / 4 = 100 high, so the cell of 3 by 3 units measures
    // 600 by 300.
    EXPECT_EQ(eight.GetPixelRect(QSize(804, 404), *eight.GetCellRect(0)), QRect(2, 2, 600, 300));
}

// Every layout, drawn in a panel of an awkward size: its cells stay inside the panel and never overlap.
TEST(SplitLayout, EveryLayoutDrawsItsCellsInsideThePanelWithoutOverlap)
{
    // Less the margins this is 997 by 673, both primes, so no grid with several columns or rows
    // divides it evenly and rounding errors would show.
    const QSize panel(1001, 677);
    for (int id : kTableIds) {
        const SplitLayout& layout = *GetSplitLayout(id);
        std::vector<QRect> drawn;
        for (const CellRect& cell : layout.GetCellRects()) {
            const QRect rect = layout.GetPixelRect(panel, cell);
            ASSERT_FALSE(rect.isEmpty()) << id;
            EXPECT_TRUE(QRect(QPoint(0, 0), panel).adjusted(2, 2, -2, -2).contains(rect)) << id;
            // Each rectangle is compared with those drawn before it, so every pair is checked
            // once. Cells may touch, since QRect counts only shared pixels as an intersection.
            for (const QRect& other : drawn)
                EXPECT_FALSE(rect.intersects(other)) << "layout " << id;
            drawn.push_back(rect);
        }
    }
}
