/*
 * Checks the fixed tables for window splits, stream protocols and weekday names. For the splits it
 * rebuilds each grid from its cells; elsewhere it pins the entries whose order matters, because
 * position in a list carries meaning.
 */
#include "shell/ProtocolTables.h"
#include "shell/SplitLayoutTable.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SplitLayoutTable, HoldsExactlyTheKnownKeysAndEachCoversItsGridOnce)
{
    // The equal size together with one hit for each of these 24 keys rules out extra entries.
    const std::vector<int> keys{1,  4,  5,  6,    8,    9,    13,   16,   20,   25,   32,   36,
                                64, 128, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
    const auto& table = SplitLayoutTable();
    ASSERT_EQ(table.size(), keys.size());
    for (int key : keys) {
        ASSERT_EQ(table.count(key), 1u) << key;
        const SplitLayout& layout = table.at(key);
        EXPECT_TRUE(layout.flag);
        // One counter for each grid position, row by row: in a grid of 4 columns, x 1 and y 2 is
        // index 9.
        std::vector<int> covered(static_cast<size_t>(layout.columns * layout.rows), 0);
        for (const CellRect& c : layout.cells) {
            // Must come before the counting, since a cell outside the grid would write past the
            // vector.
            ASSERT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.width <= layout.columns && c.y + c.height <= layout.rows)
                << "layout " << key;
            for (int y = c.y; y < c.y + c.height; ++y)
                for (int x = c.x; x < c.x + c.width; ++x)
                    ++covered[static_cast<size_t>(y * layout.columns + x)];
        }
        // 0 would be a gap and 2 an overlap.
        for (int count : covered) {
            EXPECT_EQ(count, 1) << "layout " << key << " must cover every grid position once";
        }
        // Below 1000 the key is also the number of windows.
        if (key < 1000) {
            EXPECT_EQ(static_cast<int>(layout.cells.size()), key);
        }
    }
    for (int missing : {2, 3, 7})
        EXPECT_EQ(table.count(missing), 0u);
}

TEST(SplitLayoutTable, KeepsWindowOrderOfIrregularSplits)
{
    // The order is not by row: cell 1 starts at y 2, before cell 2 at y 0.
    const SplitLayout& l1007 = SplitLayoutTable().at(1007);
    EXPECT_EQ(l1007.cells[1].y, 2);
    EXPECT_EQ(l1007.cells[1].width, 3);
    EXPECT_EQ(l1007.cells[2].x, 3);
    EXPECT_EQ(l1007.cells[2].y, 0);
    const SplitLayout& l20 = SplitLayoutTable().at(20);
    EXPECT_EQ(l20.cells[1].x, 3);
    EXPECT_EQ(l20.cells[2].x, 0);
    EXPECT_EQ(l20.cells[2].y, 3) << "unit cells follow the two large ones row by row";
}

TEST(ProtocolTables, StreamProtocolsInDisplayOrder)
{
    // Display order is not number order: 20, 18, 24.
    const auto& onvif = StreamProtocolTable().at(2);
    ASSERT_EQ(onvif.size(), 3u);
    EXPECT_EQ(onvif[0], std::make_pair(20, QString("RTP/TCP")));
    EXPECT_EQ(onvif[1].first, 18);
    EXPECT_EQ(onvif[2].first, 24);
    EXPECT_EQ(ProtocolNameTable().at(3).second, QString("RTSP"));
    EXPECT_EQ(WeekdayNames()[0], QString("K3749_Monday"));
    EXPECT_EQ(WeekdayNames()[6], QString("K3748_Sunday"));
}
