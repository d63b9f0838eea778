/*
 * Checks the arithmetic of a one-day time axis: zoom levels, labels, pixel geometry, conversion
 * between seconds and x, and clipping of coloured segments. The functions work on plain numbers
 * and lists, so no widget is shown. Times are seconds from midnight, and a page is given by its
 * index and its length in minutes. Clipping changes the list it is handed, so those tests look at
 * the same list afterwards.
 */
#include "playback/timeline/TimeAxisMath.h"

#include <gtest/gtest.h>

using namespace TimeAxis;

TEST(TimeAxisMathTest, ZoomTableAndPageLabels)
{
    EXPECT_EQ(ZoomOf(-1), nullptr);
    EXPECT_EQ(ZoomOf(6), nullptr);
    const int pages[] = {1, 2, 4, 12, 24, 120};
    for (int level = 0; level <= 5; ++level) {
        ASSERT_NE(ZoomOf(level), nullptr);
        EXPECT_EQ(ZoomOf(level)->pages, pages[level]) << level;
        // pages times minutes must fill the day exactly: at level 5, 120 pages of 12 minutes give
        // 1440
        EXPECT_EQ(ZoomOf(level)->minutesPerPage * ZoomOf(level)->pages, 1440) << level;
    }
    // twelve steps of 120 minutes need thirteen labels, and the last reads 24:00 where SecondsText
    // would wrap to zero
    const QVector<QString> day = PageLabels(0, 120);
    ASSERT_EQ(day.size(), 13);
    EXPECT_EQ(day.first(), QStringLiteral("00:00"));
    EXPECT_EQ(day.at(1), QStringLiteral("02:00"));
    EXPECT_EQ(day.last(), QStringLiteral("24:00"));
    const QVector<QString> fine = PageLabels(0, 1);
    EXPECT_EQ(fine.at(1), QStringLiteral("00:01"));
    EXPECT_EQ(fine.last(), QStringLiteral("00:12"));
    EXPECT_EQ(MinutesText(-5), QString());
}

TEST(TimeAxisMathTest, SecondsTextWrapsIntoOneDay)
{
    EXPECT_EQ(SecondsText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(SecondsText(3723), QStringLiteral("01:02:03"));
    EXPECT_EQ(SecondsText(86399), QStringLiteral("23:59:59"));
    EXPECT_EQ(SecondsText(86400), QStringLiteral("00:00:00"));
}

TEST(TimeAxisMathTest, GeometryWidensTheSpacingForALargeRemainder)
{
    struct Case
    {
        int width;
        int spacing;
        int rightMargin;
    };
    // (width - 56) mod 12: 0 -> margin 28; 6 -> still 28 + 6; 7 -> spacing + 1, margin 7 + 16
    const Case cases[] = {{56 + 120, 10, 28}, {56 + 126, 10, 34}, {56 + 127, 11, 23}, {56 + 131, 11, 27}};
    for (const Case& c : cases) {
        const Geometry g = GeometryOf(c.width);
        EXPECT_EQ(g.spacing, c.spacing) << c.width;
        EXPECT_EQ(g.rightMargin, c.rightMargin) << c.width;
        // for 56 + 131 the remainder is 11, so the spacing grows to 11, the length is 132 and the
        // right margin takes the rest: 187 - 28 - 132 = 27
        EXPECT_EQ(g.length, 12 * c.spacing) << c.width;
        EXPECT_EQ(kLeftMargin + g.length + g.rightMargin, c.width) << c.width;
    }
}

TEST(TimeAxisMathTest, PositionsAndPagesOfTimes)
{
    const int length = 600;
    // level 1: 720 minutes a page
    EXPECT_EQ(SecondsToX(0, 0, 720, length), 28);
    EXPECT_EQ(SecondsToX(43200, 0, 720, length), 28 + 600);
    // one second past the page's end gives -2, one second before its start gives -1
    EXPECT_EQ(SecondsToX(43201, 0, 720, length), -2);
    EXPECT_EQ(SecondsToX(43199, 1, 720, length), -1);
    EXPECT_EQ(PageOf(43200, 2, 720), 0); // a page end belongs to the earlier page
    EXPECT_EQ(PageOf(86400, 2, 720), 1);
    EXPECT_EQ(PageOf(86401, 2, 720), -1);
    // page 1 starts at 43200, and 300 of 600 pixels adds half of its 43200 seconds
    EXPECT_EQ(XToSeconds(28 + 300, 1, 720, length), 43200 + 21600);
    EXPECT_EQ(XToSeconds(100, 0, 720, 0), 0);
    // one of 1200 pixels covers 86400 / 1200 = 72 seconds, so a round trip may be off by that much
    for (int second : {0, 1234, 40000, 86399})
        EXPECT_NEAR(XToSeconds(SecondsToX(second, 0, 1440, 1200), 0, 1440, 1200), second, 72);
}

TEST(TimeAxisMathTest, ClipKeepsAColourOnlyWhereOthersCoverIt)
{
    const QColor normal(Qt::green);
    const QColor result(Qt::red);
    TimeSegments list{{100, 200, normal}, {150, 300, normal}, {400, 500, normal},
                      {50, 120, result},  {250, 450, result}, {600, 700, result}};
    ClipSegments(&list, result);
    TimeSegments clipped;
    for (const TimeSegment& s : list)
        if (s.color == result)
            clipped << s;
    // 250 to 450 is split by the gap between 300 and 400, and 600 to 700 vanishes because no other
    // colour touches it
    const TimeSegments expected{{100, 120, result}, {250, 300, result}, {400, 450, result}};
    EXPECT_EQ(clipped, expected);
    // nothing else covers a list of that colour alone; a list without it ends sorted
    TimeSegments alone{{10, 20, result}};
    ClipSegments(&alone, result);
    EXPECT_TRUE(alone.isEmpty());
    TimeSegments others{{400, 500, normal}, {100, 200, normal}};
    ClipSegments(&others, result);
    EXPECT_EQ(others, (TimeSegments{{100, 200, normal}, {400, 500, normal}}));
    // both ends of a segment count as inside
    EXPECT_TRUE(Contains({{10, 20, normal}}, 10));
    EXPECT_TRUE(Contains({{10, 20, normal}}, 20));
    EXPECT_FALSE(Contains({{10, 20, normal}}, 21));
}
