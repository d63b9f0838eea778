// The log-in wait as a table: free attempts, doubling waits, the limit, and a clock set back.
#include "LoginBackOff.h"

#include <gtest/gtest.h>

TEST(LoginBackOff, WaitsDoubleAfterTheFreeAttemptsUpToTheLimit)
{
    const struct
    {
        int failures;
        int64_t wait;
    } cases[] = {{1, 0},     {2, 0},     {3, 2000},  {4, 4000},  {5, 8000},
                 {6, 16000}, {7, 32000}, {8, 60000}, {20, 60000}};
    for (const auto& testCase : cases) {
        LoginBackOff waits;
        const int64_t now = 1000000;
        LoginBackOff::State state;
        for (int i = 0; i < testCase.failures; ++i)
            state = waits.Fail(QStringLiteral("7"), now);
        EXPECT_EQ(state.failures, testCase.failures);
        EXPECT_EQ(waits.Remaining(QStringLiteral("7"), now), testCase.wait) << testCase.failures;
        EXPECT_EQ(waits.Remaining(QStringLiteral("7"), now + testCase.wait), 0) << testCase.failures;
        EXPECT_EQ(waits.Remaining(QStringLiteral("8"), now), 0) << "another account";
    }
}

TEST(LoginBackOff, StoredFormRoundTripsAndAClockSetBackWaitsNoLongerThanTheLimit)
{
    LoginBackOff::State state;
    ASSERT_TRUE(LoginBackOff::Decode(LoginBackOff::Encode({4, 1700000000123}), &state));
    EXPECT_EQ(state.failures, 4);
    EXPECT_EQ(state.waitUntil, 1700000000123);
    for (const char* bad : {"", "4", "x:1", "4:y", "-1:5", "1:2:3"})
        EXPECT_FALSE(LoginBackOff::Decode(QLatin1String(bad), &state)) << bad;

    LoginBackOff waits;
    waits.Restore(QStringLiteral("1"), {9, 1000000000});
    EXPECT_EQ(waits.Remaining(QStringLiteral("1"), 10), LoginBackOff::kMaxDelayMs);
    EXPECT_TRUE(waits.Clear(QStringLiteral("1")));
    EXPECT_FALSE(waits.Clear(QStringLiteral("1")));
    EXPECT_EQ(waits.Remaining(QStringLiteral("1"), 10), 0);
}

TEST(LoginBackOff, KeepsAtMostTheGivenNumberAndTheNameJustCounted)
{
    LoginBackOff waits;
    for (int i = 0; i < 10; ++i) {
        for (int f = 0; f < LoginBackOff::kFreeAttempts; ++f)
            waits.Fail(QString::number(i), 1000 + i);
    }
    waits.Fail(QStringLiteral("new"), 0);
    waits.KeepAtMost(4, QStringLiteral("new"));
    // The states that end soonest went; the newest name stays although its count is low.
    EXPECT_EQ(waits.Remaining(QStringLiteral("0"), 1000), 0);
    EXPECT_GT(waits.Remaining(QStringLiteral("9"), 1000), 0);
    EXPECT_GT(waits.Remaining(QStringLiteral("7"), 1000), 0);
    EXPECT_FALSE(waits.Clear(QStringLiteral("6")));
    EXPECT_TRUE(waits.Clear(QStringLiteral("new")));
}
