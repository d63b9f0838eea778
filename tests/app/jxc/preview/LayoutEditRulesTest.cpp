// Merging and splitting the windows of a customised layout.
#include "preview/layout/LayoutEditRules.h"

#include <gtest/gtest.h>

using namespace LayoutEditRules;

// Rectangles read x, y, width, height, and a refused merge comes back as an empty optional. The
// merged window takes its place by its top-left cell: {0, 1, 3, 1} on 3 x 2 follows the three
// single cells of row 0.
TEST(LayoutEditRulesTest, MergeTakesWholeWindowsOnlyAndKeepsReadingOrder)
{
    struct Case
    {
        const char* name;
        Windows start;
        PanelGridRect selection;
        std::optional<Windows> merged;
    };
    // In the cutting case the selection covers cells (1, 0) and (2, 0), but the first window also
    // owns (0, 0) and row 1, so the merge is refused rather than widened.
    const Case cases[] = {
        {"2 x 2 at the top left of 3 x 3",
         Units(3, 3),
         {0, 0, 2, 2},
         Windows{{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}},
        {"a row", Units(3, 2), {0, 1, 3, 1}, Windows{{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 3, 1}}},
        {"one cell is no merge", Units(2, 2), {1, 1, 1, 1}, std::nullopt},
        {"cutting through a merged window",
         Windows{{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}},
         {1, 0, 2, 1},
         std::nullopt},
        {"a merged window taken in whole",
         Windows{{0, 0, 2, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 2, 1}},
         {0, 0, 3, 2},
         Windows{{0, 0, 3, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Merge(c.start, c.selection), c.merged) << c.name;
}

TEST(LayoutEditRulesTest, SplitUndoesMergedWindowsTheSelectionTouches)
{
    const Windows merged{{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}};
    // Cell (1, 1) lies in the 2 x 2 window, so only that one falls apart. Its four cells are
    // sorted in among the others, and the untouched bottom row stays merged.
    EXPECT_EQ(Split(merged, {1, 1, 1, 1}), (Windows{{0, 0, 1, 1},
                                                    {1, 0, 1, 1},
                                                    {2, 0, 1, 1},
                                                    {0, 1, 1, 1},
                                                    {1, 1, 1, 1},
                                                    {2, 1, 1, 1},
                                                    {0, 2, 3, 1}}));
    EXPECT_EQ(Split(merged, {2, 0, 1, 1}), merged);
    EXPECT_EQ(Split(merged, {0, 0, 3, 3}), Units(3, 3));
}

TEST(LayoutEditRulesTest, SizesStayWithinOneToTenAndSpansGoEitherWay)
{
    const std::pair<int, int> sizes[] = {{0, 1}, {1, 1}, {4, 4}, {10, 10}, {11, 10}, {-3, 1}};
    for (const auto& size : sizes)
        EXPECT_EQ(ClampSize(size.first), size.second) << size.first;
    // The corners (2, 3) and (0, 1) are both inside the span, hence width 2 - 0 + 1 = 3 and height
    // 3 - 1 + 1 = 3 from the smaller x and y.
    EXPECT_EQ(Span(2, 3, 0, 1), (PanelGridRect{0, 1, 3, 3}));
    EXPECT_EQ(WindowAt({{0, 0, 2, 2}, {2, 0, 1, 1}}, 1, 1), 0);
    // No window covers (2, 1) in this list, and -1 says so.
    EXPECT_EQ(WindowAt({{0, 0, 2, 2}, {2, 0, 1, 1}}, 2, 1), -1);
}
