/*
 * Pins the arithmetic behind the playback page without opening a window: speed steps, jumps within
 * a day, button states, calendar marks, layout choice and the focus rule. The focus tests fill one
 * Input, call Decide and then change a few fields for the next call, so values set earlier still
 * apply further down. Decide only returns an Action to carry out; it is given the periods and
 * plays nothing itself.
 */
#include "playback/rules/FocusVideoRule.h"
#include "playback/rules/PlaybackPageRules.h"

#include <gtest/gtest.h>

using namespace PlaybackPageRules;

TEST(PlaybackPageRulesTest, SpeedStepsStopAtTheTableEnds)
{
    EXPECT_EQ(FasterSpeed(1), 2);
    // Negative speeds are fractions, so -2 is half speed and one step faster is 1.
    EXPECT_EQ(FasterSpeed(-2), 1);
    EXPECT_EQ(FasterSpeed(16), 16);
    // A speed outside the table, such as 3, comes back unchanged.
    EXPECT_EQ(FasterSpeed(3), 3);
    EXPECT_EQ(SlowerSpeed(1), -2);
    EXPECT_EQ(SlowerSpeed(-16), -16);
    EXPECT_EQ(SpeedText(4), QStringLiteral("X4"));
    EXPECT_EQ(SpeedText(-2), QStringLiteral("X1/2"));
    EXPECT_EQ(SpeedText(0), QStringLiteral("x1"));
}

TEST(PlaybackPageRulesTest, JumpsStayOnTheDay)
{
    const CJXTime day(2026, 3, 5);
    // Jumps are 30 seconds and clamp to the day: 12 seconds past midnight goes back to 00:00:00,
    // not into the day before.
    EXPECT_EQ(JumpBackward(CJXTime(2026, 3, 5, 0, 0, 12)), day);
    EXPECT_EQ(JumpBackward(CJXTime(2026, 3, 5, 1, 0, 40)), CJXTime(2026, 3, 5, 1, 0, 10));
    EXPECT_EQ(JumpForward(CJXTime(2026, 3, 5, 23, 59, 45)), CJXTime(2026, 3, 5, 23, 59, 59));
    EXPECT_EQ(JumpForward(CJXTime(2026, 3, 5, 23, 59, 29)), CJXTime(2026, 3, 5, 23, 59, 59));
    EXPECT_EQ(JumpForward(CJXTime(2026, 3, 5, 12, 0, 0)), CJXTime(2026, 3, 5, 12, 0, 30));
    EXPECT_EQ(SecondsToDayTime(day, 86399), CJXTime(2026, 3, 5, 23, 59, 59));
    // 90000 is past the day's last second, 86399, so it clamps to 23:59:59.
    EXPECT_EQ(SecondsToDayTime(day, 90000), CJXTime(2026, 3, 5, 23, 59, 59));
    EXPECT_EQ(SecondsToDayTime(day, 3723), CJXTime(2026, 3, 5, 1, 2, 3));
    EXPECT_EQ(SecondOfDay(day, CJXTime(2026, 3, 5, 1, 2, 3)), 3723);
}

TEST(PlaybackPageRulesTest, PlayButtonsFollowStateAndDirection)
{
    struct Case
    {
        int state;
        int direction;
        bool play, pause, backPlay, backPause;
    };
    // States 1 and 3 offer a pause button, and the direction picks which one; in states 0, 2 and 4
    // both play buttons show whatever the direction.
    const Case cases[] = {
        {0, 1, true, false, true, false},  {2, 1, true, false, true, false},
        {4, -1, true, false, true, false}, {1, 1, false, true, true, false},
        {1, -1, true, false, false, true}, {3, 1, false, true, true, false},
    };
    for (const Case& c : cases) {
        const PlayButtons b = ButtonsFor(c.state, c.direction);
        EXPECT_EQ(b.play, c.play) << c.state << "/" << c.direction;
        EXPECT_EQ(b.pause, c.pause) << c.state << "/" << c.direction;
        EXPECT_EQ(b.backPlay, c.backPlay) << c.state << "/" << c.direction;
        EXPECT_EQ(b.backPause, c.backPause) << c.state << "/" << c.direction;
    }
}

TEST(PlaybackPageRulesTest, CalendarMarksAreTheCheckedChannelsOfTheShownMonth)
{
    DayMasks masks;
    // In a stored word bit n is day n, but the calendar's mask starts day 1 at bit 0. The word is
    // therefore shifted down by one and its bit 0 drops out: bits 3 and 0 become bit 2 alone.
    masks.insert(DayKey(7, 2026, 3), (1u << 3) | 1u);
    masks.insert(DayKey(8, 2026, 3), 1u << 5);
    masks.insert(DayKey(8, 2026, 4), 1u << 9);
    EXPECT_EQ(CalendarMask(masks, {7, 8}, 2026, 3), (1u << 2) | (1u << 4));
    EXPECT_EQ(CalendarMask(masks, {8}, 2026, 3), 1u << 4);
    // another month's words never show in this one
    EXPECT_EQ(CalendarMask(masks, {8}, 2026, 4), 1u << 8);
    EXPECT_EQ(CalendarMask(masks, {9}, 2026, 3), 0u);
    EXPECT_EQ(DayMaskSlot(1, 1), 0);
    EXPECT_EQ(DayMaskSlot(1, 2), 1);
    EXPECT_EQ(DayMaskSlot(2, 1), 2);
    EXPECT_EQ(DayMaskSlot(2, 2), 3);
    // A result of 0 comes back when the four windows already hold three requests; otherwise it is
    // the next layout that fits, 4 for three requests and 9 for five.
    EXPECT_EQ(LayoutForRequests(4, 3), 0);
    EXPECT_EQ(LayoutForRequests(1, 3), 4);
    EXPECT_EQ(LayoutForRequests(4, 5), 9);
}

TEST(FocusVideoRuleTest, SkippingJumpsOverWhatIsNotInAPeriod)
{
    const RecordTimePeriods periods{{50, 102, 2}, {200, 300, 2}};
    FocusVideoRule::Input in;
    in.skipNonFocus = true;
    in.concernedSpeed = 4;
    in.speedRead = true;
    in.speed = 1;
    in.state = 1;
    in.seconds = 100;
    in.inPeriod = true;
    FocusVideoRule::Action a = FocusVideoRule::Decide(in, periods);
    EXPECT_EQ(a.speed, 4);
    EXPECT_EQ(a.jumpMode, FocusVideoRule::JumpGiven);
    // At second 100 the period's end, 102, is close enough for the jump to be given already.
    EXPECT_EQ(a.jumpSeconds, 102);
    EXPECT_FALSE(a.pause);
    in.seconds = 150;
    // The caller supplies inPeriod, so it has to change together with seconds.
    in.inPeriod = false;
    a = FocusVideoRule::Decide(in, periods);
    EXPECT_TRUE(a.pause);
    // the page resolves "next" against the periods it holds: 200 here, none after 300
    EXPECT_EQ(a.jumpMode, FocusVideoRule::JumpNext);
    EXPECT_EQ(a.jumpSeconds, 150);
    EXPECT_EQ(FocusVideoRule::NextPeriodStart(periods, 150), 200);
    EXPECT_EQ(FocusVideoRule::NextPeriodStart(periods, 400), -1);
}

TEST(FocusVideoRuleTest, WithoutSkippingThePeriodAheadIsReachedAtTheConcernedSpeed)
{
    const RecordTimePeriods periods{{105, 150, 2}};
    FocusVideoRule::Input in;
    in.concernedSpeed = 2;
    in.nonConcernedSpeed = 8;
    in.speedRead = true;
    in.speed = 8;
    in.state = 1;
    in.seconds = 100;
    FocusVideoRule::Action a = FocusVideoRule::Decide(in, periods);
    EXPECT_EQ(a.speed, 2);
    EXPECT_EQ(a.jumpMode, FocusVideoRule::JumpGiven);
    // The start at 105 is near enough to 100 to slow from 8 to 2 and jump; from second 10 it is
    // too far.
    EXPECT_EQ(a.jumpSeconds, 105);
    in.seconds = 10;
    a = FocusVideoRule::Decide(in, periods);
    EXPECT_EQ(a.speed, 0); // already at the non-concerned speed
    EXPECT_EQ(a.jumpMode, FocusVideoRule::JumpNone);
    in.seconds = 120;
    in.inPeriod = true;
    a = FocusVideoRule::Decide(in, periods);
    EXPECT_EQ(a.speed, 2);
    in.state = 2;
    in.pauseShown = true;
    EXPECT_TRUE(FocusVideoRule::Decide(in, periods).resume);
    // 86400 is one past the day's last second, so neither a resume nor a speed change is asked
    // for.
    in.seconds = 86400;
    a = FocusVideoRule::Decide(in, periods);
    EXPECT_FALSE(a.resume);
    EXPECT_EQ(a.speed, 0);
    // a period from second 0 is never a target
    EXPECT_EQ(FocusVideoRule::FindPeriodAhead({{0, 10, 2}}, 0, 8), 0);
    // The search covers 12 to 18 and the next period starts at 20, hence -1; NextPeriodStart has
    // no upper bound and finds it.
    EXPECT_EQ(FocusVideoRule::FindPeriodAhead({{0, 10, 2}, {20, 30, 2}}, 12, 18), -1);
    EXPECT_EQ(FocusVideoRule::NextPeriodStart({{0, 10, 2}, {20, 30, 2}}, 12), 20);
}
