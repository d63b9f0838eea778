// How long the event store keeps events: the keep-time choices of the common settings as days.
#include "eventcenter/model/EventRetention.h"

#include <gtest/gtest.h>

TEST(EventRetentionTest, KeepTimeChoicesAreDaysAndOthersKeepAMonth)
{
    struct Case
    {
        int keepTime;
        int days;
    };
    const Case cases[] = {{1, 1},  {2, 7},   {3, 15}, {4, 30}, {5, 60},
                          {6, 90}, {7, 180}, {0, 30}, {8, 30}, {-3, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(EventRetention::KeepDaysOf(c.keepTime), c.days) << c.keepTime;
    EXPECT_EQ(EventRetention::Apply(nullptr), -1);
}
