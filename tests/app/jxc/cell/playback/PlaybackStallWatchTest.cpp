/*
 * Feeds positions to the stall watch by hand, with no player and no clock: what counts is the
 * number of calls that see the same position. It also checks how the file name part is cut from a
 * locator.
 */
#include "cell/playback/PlaybackStallWatch.h"

#include <gtest/gtest.h>

using Action = PlaybackStallWatch::Action;

TEST(PlaybackStallWatch, NudgesAtCallTwelveAndMovesOnAtCallTwentyFour)
{
    PlaybackStallWatch watch;
    for (int call = 1; call <= 30; ++call) {
        const Action action = watch.Check(500, true, false);
        const Action expected = call == 12 ? Action::Kick : call == 24 ? Action::NextFile : Action::None;
        EXPECT_EQ(action, expected) << "call " << call;
    }
}

TEST(PlaybackStallWatch, AMovingPositionStartsTheCountAgainAndTheLastFileIsNeverLeft)
{
    PlaybackStallWatch watch;
    for (int call = 1; call <= 11; ++call)
        EXPECT_EQ(watch.Check(500, true, false), Action::None);
    EXPECT_EQ(watch.Check(501, true, false), Action::None) << "moved on: counting again";
    // The call with 501 above was the first of the new count, so these ten bring it to eleven and
    // the next is the twelfth.
    for (int call = 2; call <= 11; ++call)
        EXPECT_EQ(watch.Check(501, true, true), Action::None);
    EXPECT_EQ(watch.Check(501, true, true), Action::AtLastFile);
    for (int call = 1; call <= 11; ++call)
        watch.Check(501, false, false);
    // The 24th call at 501, twelve after AtLastFile, now without a file.
    EXPECT_EQ(watch.Check(501, false, false), Action::NoFile);
}

TEST(PlaybackStallWatch, FileNameTailLeavesHostAndCredentialsOut)
{
    EXPECT_EQ(FileNameTail(QStringLiteral("tovi://a:1/mode=file&type=rec&filename=x.dav/authen=u&p")),
              QStringLiteral("filename=x.dav/authen=u&p"));
    // With two matches the last one counts.
    EXPECT_EQ(FileNameTail(QStringLiteral("tovi://b:2/filename=old/mode=file&filename=x.dav")),
              QStringLiteral("filename=x.dav"));
    EXPECT_TRUE(FileNameTail(QStringLiteral("tovi://a:1/mode=real")).isEmpty());
}
