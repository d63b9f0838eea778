#include "JXBase/CJXTimeout.h"

#include "JXBase/CJXTime.h"
#include "JXBase/JXClock.h"

#include <gtest/gtest.h>

namespace {
int64_t g_now = 0;
int64_t FakeClock()
{
    return g_now;
}
} // namespace

TEST(CJXTimeout, ExpiresAfterThePeriodSinceTheLastUpdate)
{
    g_now = 1000;
    CJXTimeout timeout(&FakeClock);
    timeout.Setup(500);
    g_now = 1499;
    EXPECT_FALSE(timeout.Check(0, false));
    g_now = 1500;
    EXPECT_TRUE(timeout.Check(0, false));
    EXPECT_TRUE(timeout.Check(0, false)) << "without restart it stays expired";

    timeout.Update(0);
    g_now = 1900;
    EXPECT_FALSE(timeout.Check(0, false));
    EXPECT_TRUE(timeout.Check(400, false)) << "an explicit period overrides the set-up one";
    EXPECT_EQ(timeout.GetElapsed(), 400);

    g_now = 2000;
    EXPECT_TRUE(timeout.Check(0, true));
    EXPECT_FALSE(timeout.Check(0, false)) << "restart on expiry begins a new period";

    timeout.Update(100);
    EXPECT_EQ(timeout.GetPeriod(), 100u);
    g_now = 2100;
    EXPECT_TRUE(timeout.Check());
}

TEST(CJXTimeout, ZeroPeriodIsAlwaysExpired)
{
    g_now = 5;
    CJXTimeout timeout(&FakeClock);
    timeout.Setup(0);
    EXPECT_TRUE(timeout.Check());
}

TEST(CJXTimeout, FollowsTheReplaceableLibraryClock)
{
    g_now = 10000;
    JXSetTickSource(&FakeClock);
    CJXTimeout timeout;
    timeout.Setup(3000);
    g_now = 12999;
    EXPECT_FALSE(timeout.Check());
    EXPECT_EQ(CJXTime::GetTimeMS(), 12999);
    g_now = 13000;
    EXPECT_TRUE(timeout.Check());
    JXSetTickSource(nullptr);
    EXPECT_NE(JXGetTickMS(), 13000);
}
