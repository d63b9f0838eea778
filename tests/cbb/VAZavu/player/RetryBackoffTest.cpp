// The waits of a player that lost its device: short at first, doubling to a bound, short again once the
// device answered; and, on a clock of the test's own, how late a device that comes back is tried again.
#include "RetryBackoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A device back is tried again within this; the connection and its first picture fit in the rest of a second.
constexpr int kTriedWithinMs = 500;
} // namespace

TEST(RetryBackoffTest, WaitsDoubleToTheLongestAndStartAgainOnceTheDeviceAnswers)
{
    RetryBackoff backoff;
    const std::vector<int> expected = {100, 200, 400, 500, 500, 500};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(backoff.Next(), expected[i]) << "wait " << i;
    backoff.Reset();
    EXPECT_EQ(backoff.Next(), 100);
    EXPECT_EQ(backoff.Next(), 200);
}

// The device goes at 0 and answers again from backMs on; an attempt costs attemptMs (a refused connection
// returns at once, a held one waits for the open's time-out). The time from the device's return until the
// first attempt that reaches it.
static int LateAfterReturn(int backMs, int attemptMs)
{
    RetryBackoff backoff;
    int now = 0;
    while (true) {
        now += backoff.Next();
        if (now >= backMs)
            return now - backMs;
        now += attemptMs;
        if (now >= backMs)
            return 0; // the attempt under way when the device returned is answered (a held request)
    }
}

TEST(RetryBackoffTest, ADeviceBackAfterAnyOutageIsTriedWithinTheLongestWait)
{
    struct Case
    {
        int backMs;
        int attemptMs;
    };
    // from a blink to ten minutes, past the 5 s read time-out and the 8 s open time-out
    const Case cases[] = {{50, 0},    {150, 0},    {1000, 0}, {5500, 0},    {9000, 0},     {9050, 0},
                          {14000, 0}, {600000, 0}, {6000, 3}, {9000, 8000}, {30000, 8000}, {7250, 20}};
    for (const Case& c : cases) {
        const int late = LateAfterReturn(c.backMs, c.attemptMs);
        EXPECT_GE(late, 0) << c.backMs;
        EXPECT_LE(late, kTriedWithinMs) << "back after " << c.backMs << " ms";
    }
    // a short outage is seen within the first waits
    EXPECT_LE(LateAfterReturn(150, 0), 200);
}
