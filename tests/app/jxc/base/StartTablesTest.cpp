#include "base/ProtocolTables.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ProtocolTables, StreamProtocolsInDisplayOrder)
{
    const auto& onvif = StreamProtocolTable().at(2);
    ASSERT_EQ(onvif.size(), 3u);
    EXPECT_EQ(onvif[0], std::make_pair(20, QString("RTP/TCP")));
    EXPECT_EQ(onvif[1].first, 18);
    EXPECT_EQ(onvif[2].first, 24);
    EXPECT_EQ(ProtocolNameTable().at(3).second, QString("RTSP"));
    // until the people-counting page translates them, the weekday names are the keys
    EXPECT_EQ(WeekdayNames()[0], QString("K3749_Monday"));
    EXPECT_EQ(WeekdayNames()[6], QString("K3748_Sunday"));
}
