#include "JXBase/CJXTime.h"

#include "JXBase/CJXString.h"
#include "JXBase/JXBaseError.h"

#include <gtest/gtest.h>

TEST(CJXTime, FormatsLongAndShortForms)
{
    const CJXTime time(2024, 3, 5, 7, 8, 9, 10);
    EXPECT_EQ(time.ToString(true), "2024-03-05 07:08:09");
    EXPECT_EQ(time.ToString(false), "2024-03-05 07:08:09.010");
    EXPECT_EQ(time.BuildISO8601(), "2024-03-05T07:08:09.010");
    EXPECT_EQ(CJXTime(2024, 3, 5, 7, 8, 9).BuildISO8601(), "2024-03-05T07:08:09");
    CJXString text;
    EXPECT_EQ(time.ToString(text, true), kJXOk);
    EXPECT_STREQ(text.c_str(), "2024-03-05 07:08:09");
}

TEST(CJXTime, ParsesISO8601Table)
{
    struct Case
    {
        const char* text;
        int result;
        CJXTime expected;
    };
    const Case cases[] = {
        {"2024-03-05T07:08:09", kJXOk, CJXTime(2024, 3, 5, 7, 8, 9)},
        {"20240305T070809Z", kJXOk, CJXTime(2024, 3, 5, 7, 8, 9)},
        {"20240305T070809.5Z", kJXOk, CJXTime(2024, 3, 5, 7, 8, 9, 500)},
        {"2024-03-05T07:08:09.123456+08:00", kJXOk, CJXTime(2024, 3, 5, 7, 8, 9, 123)},
        {"2024-02-29 23:59", kJXOk, CJXTime(2024, 2, 29, 23, 59, 0)},
        {"2024-03-05", kJXOk, CJXTime(2024, 3, 5)},
        {"2023-02-29T00:00:00", kJXErrFormat, CJXTime()},
        {"2024-13-01T00:00:00", kJXErrFormat, CJXTime()},
        {"2024-03-05T24:00:00", kJXErrFormat, CJXTime()},
        {"2024-03-05T07:08:09junk", kJXErrFormat, CJXTime()},
        {"2024-03", kJXErrFormat, CJXTime()},
        {"", kJXErrFormat, CJXTime()},
    };
    for (const Case& c : cases) {
        CJXTime parsed;
        EXPECT_EQ(parsed.ParseISO8601(c.text), c.result) << c.text;
        EXPECT_EQ(parsed.Compare(c.expected), 0)
            << c.text << " gave " << parsed.ToString(false).toStdString();
    }
    CJXTime kept(2000, 1, 1);
    EXPECT_EQ(kept.ParseISO8601(nullptr), kJXErrParam);
    EXPECT_EQ(kept.ParseISO8601("bad"), kJXErrFormat);
    EXPECT_EQ(kept.Compare(CJXTime(2000, 1, 1)), 0) << "a failed parse leaves the time unchanged";
}

TEST(CJXTime, BuiltTextsSortLikeTimesAndParseBack)
{
    const CJXTime early(2023, 12, 31, 23, 59, 59);
    const CJXTime late(2024, 1, 1, 0, 0, 0);
    EXPECT_LT(early.BuildISO8601(), late.BuildISO8601());
    CJXTime back;
    ASSERT_EQ(back.ParseISO8601(late.BuildISO8601()), kJXOk);
    EXPECT_EQ(back, late);
}

TEST(CJXTime, SpansAndArithmeticCrossDaysAndYears)
{
    const CJXTime a(2024, 2, 28, 23, 0, 0);
    const CJXTime b(2024, 3, 1, 1, 0, 0, 250);
    EXPECT_EQ(CJXTime::GetTimeSpan(b, a), (26 * 3600) * 1000LL + 250);
    EXPECT_EQ(a.GetTimeSpan(b), -((26 * 3600) * 1000LL + 250));

    CJXTime t(2023, 12, 31, 23, 59, 50);
    t += 20;
    EXPECT_EQ(t.ToString(true), "2024-01-01 00:00:10");
    t -= 20;
    EXPECT_EQ(t.ToString(true), "2023-12-31 23:59:50");
    t.Sub(20000);
    EXPECT_EQ(t.ToString(true), "2023-12-31 23:59:30");

    // Times of day without a date still give their difference.
    CJXTime begin;
    CJXTime end;
    begin.SetHour(8);
    end.SetHour(17);
    end.SetMinute(30);
    EXPECT_EQ((end.GetTicks() - begin.GetTicks()) / 1000, 9 * 3600 + 30 * 60);
}

TEST(CJXTime, ComparesAtPrecisions)
{
    const CJXTime morning(2024, 5, 1, 8, 0, 0, 100);
    const CJXTime sameSecond(2024, 5, 1, 8, 0, 0, 900);
    const CJXTime otherDaySameTime(2024, 6, 2, 8, 0, 0, 100);
    EXPECT_EQ(morning.Compare(sameSecond), -1);
    EXPECT_EQ(morning.Compare(sameSecond, kJXTimeCompareSecond), 0);
    EXPECT_EQ(morning.Compare(otherDaySameTime, kJXTimeCompareDayTime), 0);
    EXPECT_EQ(morning.Compare(otherDaySameTime, kJXTimeCompareSecond), -1);
    EXPECT_EQ(otherDaySameTime.Compare(morning, kJXTimeCompareDate), 1);
    EXPECT_EQ(morning.Compare(CJXTime(2024, 5, 1, 8, 0, 1), kJXTimeCompareDayTime), -1);
}

TEST(CJXTime, PacksAndUnpacksRADEVI)
{
    const CJXTime time(2031, 11, 30, 22, 45, 59);
    const RADEVI packed = time.GetRADEVI();
    EXPECT_EQ(packed, (31u << 26) | (11u << 22) | (30u << 17) | (22u << 12) | (45u << 6) | 59u);
    EXPECT_EQ(CJXTime(packed), time);
    EXPECT_TRUE(CJXTime(RADEVI{0}).IsEmpty());
}

TEST(CJXTime, EpochSecondsRoundTripAndSettersCheckRanges)
{
    CJXTime time;
    time.SetTime(1700000000);
    EXPECT_EQ(time.GetTime(), 1700000000);
    EXPECT_FALSE(time.IsEmpty());
    EXPECT_EQ(time.SetHour(24), kJXErrParam);
    EXPECT_EQ(time.SetMS(1000), kJXErrParam);
    EXPECT_EQ(time.SetMinute(59), kJXOk);
    EXPECT_EQ(time.GetMinute(), 59);
    time.Empty();
    EXPECT_TRUE(time.IsEmpty());
    EXPECT_EQ(time.GetTime(), 0);
}
