#include "Plimsa/CTimeLineWidget.h"

#include <gtest/gtest.h>

// A click must hit the minute painted under it, whatever the line's width: every pixel of a minute's
// painted stretch, its first and its last, maps back to that minute.
TEST(TimeLineWidgetTest, EveryPaintedPixelOfAMinuteHitsThatMinute)
{
    for (const int width : {700, 1440, 1460, 1919, 2880}) {
        CTimeLineWidget line(nullptr, Qt::blue);
        line.resize(width, 20);
        for (int minute = 0; minute < CTimeLineWidget::kMinutes; ++minute) {
            const int left = line.MinuteX(minute);
            const int right = line.MinuteX(minute + 1); // the next minute's first pixel
            if (right == left)
                continue; // narrower than a pixel: shares it with the next minute
            ASSERT_EQ(line.MinuteAt(left), minute) << "width " << width;
            ASSERT_EQ(line.MinuteAt(right - 1), minute) << "width " << width;
        }
        EXPECT_EQ(line.MinuteAt(-5), 0);
        EXPECT_EQ(line.MinuteAt(width + 5), CTimeLineWidget::kMinutes - 1);
    }
}
