/*
 * Checks where the views of a cell are placed, which fisheye codes are supported and which layout
 * a code selects. Placement and codes meet in the layout number: ViewRects must return as many
 * rectangles as RenderViewCount gives, with the plain view at index 0 and the dewarped views after
 * it.
 */
#include "cell/video/FisheyeMode.h"
#include "cell/video/RenderViewLayout.h"

#include <gtest/gtest.h>

TEST(RenderViewLayout, PlainPictureFillsTheCellInsideItsFrame)
{
    const QVector<QRect> rects = RenderViewLayout::ViewRects(0, QSize(400, 300));
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(rects[0], QRect(1, 1, 398, 298));
}

TEST(RenderViewLayout, FisheyeLayoutsSplitTheAspectRectangle)
{
    // The area is 700 = 252 + 2 * 224 wide and 252 = 2 * 126 high, so one square and a two by two
    // block of 16:9 views fill it without a rest.
    const QVector<QRect> four = RenderViewLayout::FisheyeViewRects(4, QRect(1, 75, 700, 252));
    ASSERT_EQ(four.size(), 6);
    EXPECT_TRUE(four[0].isNull()) << "the plain view is hidden";
    EXPECT_EQ(four[1].size(), QSize(252, 252));
    EXPECT_EQ(four[2].size(), QSize(224, 126));
    EXPECT_EQ(four[3].size(), QSize(224, 126));
    EXPECT_EQ(four[4].size(), QSize(224, 126));
    // QRect::right() is the last column inside, hence the + 1; the 224 skips view 2, so view 3 is
    // the right one of the upper pair.
    EXPECT_EQ(four[3].left(), four[1].right() + 1 + 224);

    for (int layout = 1; layout <= 6; ++layout) {
        const QSize cell(640, 480);
        const QVector<QRect> rects = RenderViewLayout::ViewRects(layout, cell);
        ASSERT_EQ(rects.size(), FisheyeMode::RenderViewCount(layout));
        const QRect area = [&] {
            QRect united;
            for (int i = 1; i < rects.size(); ++i)
                united = united.united(rects[i]);
            return united;
        }();
        // Without overlaps, views whose areas add up to their bounding rectangle leave no gap in
        // it.
        int covered = 0;
        for (int i = 1; i < rects.size(); ++i) {
            covered += rects[i].width() * rects[i].height();
            for (int j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << "layout " << layout;
        }
        EXPECT_EQ(covered, area.width() * area.height()) << "layout " << layout << " tiles its rectangle";
        EXPECT_TRUE(QRect(QPoint(0, 0), cell).contains(area));
    }
}

TEST(FisheyeMode, SupportedCodesAndTheirLayouts)
{
    for (int code : {0, 16, 17, 18, 19, 20, 22, 24, 32, 33, 35, 36, 40, 48, 49, 50, 51, 52, 54, 56})
        EXPECT_TRUE(FisheyeMode::IsSupported(code)) << code;
    for (int code : {1, 21, 23, 34, 57, 64})
        EXPECT_FALSE(FisheyeMode::IsSupported(code)) << code;
    const std::pair<int, int> layouts[] = {{16, 0}, {17, 2}, {18, 1}, {33, 1},
                                           {19, 3}, {36, 4}, {22, 5}, {40, 6}};
    for (const auto& [code, layout] : layouts)
        EXPECT_EQ(FisheyeMode::CellLayout(code), layout) << code;
    EXPECT_EQ(FisheyeMode::RenderViewCount(6), 10);
    EXPECT_EQ(FisheyeMode::RenderViewCount(2), 3);
    EXPECT_FALSE(FisheyeMode::IsDewarped(48));
    EXPECT_TRUE(FisheyeMode::IsDewarped(49));
}
