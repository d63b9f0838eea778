// Which cell of the alarm pop-up takes which channel, and how the grid grows and shrinks.
#include "eventcenter/popup/AlarmPopupGrid.h"

#include <gtest/gtest.h>

namespace {
AlarmPopupGrid::Key Ch(int n)
{
    return {100 + n, 1};
}

// An alarm of a new channel, placed and claimed as the pop-up does.
int Alarm(AlarmPopupGrid& grid, int n)
{
    const AlarmPopupGrid::Placement placement = grid.Place();
    grid.Claim(placement.cell, Ch(n));
    return placement.cell;
}
} // namespace

TEST(AlarmPopupGrid, GridSizesForCellsInUse)
{
    const std::pair<int, int> cases[] = {{0, -1}, {1, 1},   {2, 4},   {4, 4},  {5, 9},
                                         {9, 9},  {10, 16}, {16, 16}, {17, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AlarmPopupGrid::GridCountFor(c.first), c.second) << c.first;
}

TEST(AlarmPopupGrid, GrowsAsChannelsComeAndAFullGridGivesTheOldestCell)
{
    AlarmPopupGrid grid;
    EXPECT_EQ(grid.CellCount(), AlarmPopupGrid::kMaxCells);
    grid.InitLayout(false, 0);
    EXPECT_EQ(grid.CellCount(), 1);
    EXPECT_EQ(Alarm(grid, 0), 0);
    EXPECT_EQ(grid.CellCount(), 1);
    EXPECT_EQ(Alarm(grid, 1), 1);
    EXPECT_EQ(grid.CellCount(), 4);
    for (int n = 2; n < 4; ++n)
        Alarm(grid, n);
    EXPECT_EQ(Alarm(grid, 4), 4);
    EXPECT_EQ(grid.CellCount(), 9);
    for (int n = 5; n < 9; ++n)
        Alarm(grid, n);
    EXPECT_EQ(Alarm(grid, 9), 9);
    EXPECT_EQ(grid.CellCount(), 16);
    for (int n = 10; n < 16; ++n)
        Alarm(grid, n);
    // A channel alarming again becomes the newest; the next new channel takes the oldest cell.
    grid.Touch(grid.Find(Ch(0)));
    const AlarmPopupGrid::Placement placement = grid.Place();
    EXPECT_EQ(placement.cell, 1);
    EXPECT_EQ(placement.evicted, 1);
    grid.Claim(placement.cell, Ch(16));
    EXPECT_EQ(grid.CellCount(), 16);
    EXPECT_EQ(grid.Find(Ch(1)), -1);
    EXPECT_EQ(grid.Ages().back(), 1);
    EXPECT_EQ(grid.Ages().size(), 16u);
}

TEST(AlarmPopupGrid, ALockedGridKeepsItsSize)
{
    AlarmPopupGrid grid;
    grid.InitLayout(true, 4);
    EXPECT_EQ(grid.CellCount(), 4);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(Alarm(grid, n), n);
    const AlarmPopupGrid::Placement placement = grid.Place();
    EXPECT_EQ(placement.evicted, 0);
    grid.Claim(placement.cell, Ch(4));
    EXPECT_EQ(grid.CellCount(), 4);
    // Closing cells never shrinks a locked grid.
    EXPECT_TRUE(grid.Release(2).empty());
    EXPECT_EQ(grid.CellCount(), 4);
}

TEST(AlarmPopupGrid, TheFirstLayoutRaisesALockedSplitNumberToAGridSize)
{
    const struct
    {
        bool locked;
        int split;
        int cells;
    } cases[] = {{true, 1, 1},   {true, 3, 4}, {true, 4, 4},  {true, 6, 9},  {true, 9, 9}, {true, 12, 16},
                 {true, 16, 16}, {true, 0, 1}, {true, 17, 1}, {true, -4, 1}, {false, 9, 1}};
    for (const auto& c : cases) {
        AlarmPopupGrid grid;
        grid.InitLayout(c.locked, c.split);
        EXPECT_EQ(grid.CellCount(), c.cells) << c.locked << " " << c.split;
        EXPECT_EQ(grid.IsLocked(), c.locked);
    }
}

TEST(AlarmPopupGrid, ShrinkingMovesTheRemainingChannelsFirstInAgeOrder)
{
    AlarmPopupGrid grid;
    grid.InitLayout(false, 0);
    for (int n = 0; n < 5; ++n)
        Alarm(grid, n);
    ASSERT_EQ(grid.CellCount(), 9);
    grid.Touch(grid.Find(Ch(1)));
    // Ages now 0, 2, 3, 4, 1. The oldest closes: four remain, in age order in cells 0 to 3.
    const auto moves = grid.Release(0);
    EXPECT_EQ(grid.CellCount(), 4);
    EXPECT_EQ(grid.Find(Ch(2)), 0);
    EXPECT_EQ(grid.Find(Ch(3)), 1);
    EXPECT_EQ(grid.Find(Ch(4)), 2);
    EXPECT_EQ(grid.Find(Ch(1)), 3);
    EXPECT_EQ(grid.Ages(), (std::vector<int>{0, 1, 2, 3}));
    // Applying the moves to the windows in order puts every window where its channel went.
    std::vector<int> windows = {0, 1, 2, 3, 4, 5, 6, 7, 8}; // window shown in each cell: the cell it began in
    for (const auto& move : moves)
        std::swap(windows[size_t(move.first)], windows[size_t(move.second)]);
    EXPECT_EQ(std::vector<int>(windows.begin(), windows.begin() + 4), (std::vector<int>{2, 3, 4, 1}));

    // The next close keeps four cells; the freed cell waits for the next channel, which becomes newest.
    EXPECT_TRUE(grid.Release(1).empty());
    EXPECT_EQ(grid.CellCount(), 4);
    EXPECT_EQ(Alarm(grid, 7), 1);
    EXPECT_EQ(grid.Ages().back(), 1);
    grid.ReleaseAll();
    EXPECT_EQ(grid.CellCount(), 1);
    EXPECT_TRUE(grid.Ages().empty());
}

// The lock is asked of its source at every decision: unlocked elsewhere (the settings' defaults), a grid
// locked at a large size fits itself when the next cell closes.
TEST(AlarmPopupGrid, AGridUnlockedByItsSourceFitsAtTheNextClose)
{
    bool locked = true;
    AlarmPopupGrid grid;
    grid.SetLockSource([&locked] { return locked; });
    grid.InitLayout(true, 16);
    for (int n = 0; n < 4; ++n)
        Alarm(grid, n);
    EXPECT_TRUE(grid.Release(0).empty());
    EXPECT_EQ(grid.CellCount(), 16);
    std::vector<std::pair<int, int>> moves;
    EXPECT_FALSE(grid.AdjustGridNum(false, &moves));

    locked = false;
    EXPECT_FALSE(grid.IsLocked());
    moves = grid.Release(3);
    EXPECT_EQ(grid.CellCount(), 4);
    EXPECT_EQ(grid.KeyOf(0), Ch(1));
    EXPECT_EQ(grid.KeyOf(1), Ch(2));
    EXPECT_EQ(grid.Ages(), (std::vector<int>{0, 1}));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
    EXPECT_EQ(Alarm(grid, 5), 2) << "room for one more fits in four";
    EXPECT_EQ(grid.CellCount(), 4);
}
