// The arithmetic of the live cell's bars: the stitching ruler, the instant playback stretches and which
// tool bar buttons a cell offers.
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewState.h"
#include "cell/live/bars/InstantTimeline.h"
#include "cell/live/bars/StitchingScale.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/panel/ToolbarChoice.h"
#include "cell/playback/bars/PlaybackToolBar.h"

#include <gtest/gtest.h>

#include <QList>

namespace {
TEST(LiveBarRulesTest, DistancesAndSliderValues)
{
    const struct
    {
        double metres;
        int value;
    } toValue[] = {{1, 1},       {5, 3750}, {15, 7500}, {50, 11250}, {100, 15000},
                   {200, 18750}, {3, 1875}, {0.5, 0},   {250, 0}};
    for (const auto& c : toValue)
        EXPECT_EQ(StitchingScale::ValueForDistance(c.metres), c.value) << c.metres;

    // one scale both ways, whatever the slider's width
    const struct
    {
        int value;
        double metres;
    } toMetres[] = {{1, 1},       {3750, 5},    {7500, 15}, {11250, 50}, {15000, 100},
                    {18750, 200}, {20000, 200}, {5625, 10}, {0, 1},      {16875, 150}};
    for (const auto& c : toMetres)
        EXPECT_NEAR(StitchingScale::DistanceForValue(c.value), c.metres, 1e-9) << c.value;
    for (double metres : {1.0, 2.5, 5.0, 10.0, 37.5, 50.0, 120.0, 200.0})
        EXPECT_NEAR(StitchingScale::DistanceForValue(StitchingScale::ValueForDistance(metres)), metres, 0.01)
            << metres;

    const struct
    {
        double raw;
        double stepped;
    } steps[] = {{7.3, 7.5}, {7.5, 7.5}, {7.0, 7.0},   {7.2, 7.0},
                 {49.8, 50}, {63.7, 60}, {199.9, 190}, {200, 200}};
    for (const auto& c : steps)
        EXPECT_DOUBLE_EQ(StitchingScale::Stepped(c.raw), c.stepped) << c.raw;
}

TEST(LiveBarRulesTest, WheelNotchesLandOnTheRulersSteps)
{
    const struct
    {
        int value;
        int up;
        int down;
    } cases[] = {
        {0, 469, 469 - 3750 % 469},
        {3750, 469 - 3750 % 469, 469},
        {5000, 188 - 1250 % 188, 188 - 2500 % 188},
        {8000, 53 - 500 % 53, 53 - 3250 % 53},
        {12000, 750 - 750 % 750, 750 - 3000 % 750},
        {15000, 375, 375 - 7500 % 375},
    };
    for (const auto& c : cases) {
        const std::pair<int, int> steps = StitchingScale::WheelSteps(c.value);
        EXPECT_EQ(steps.first, c.up) << c.value;
        EXPECT_EQ(steps.second, c.down) << c.value;
    }
}

TEST(LiveBarRulesTest, InstantStretchesKeepTimeOrder)
{
    InstantTimeline timeline;
    timeline.AddSegment(100, 150, 0);
    timeline.AddSegment(20, 60, 0);
    timeline.AddSegment(160, 200, 0);
    timeline.AddSegment(-5, 10, 0); // negative start: ignored
    timeline.AddSegment(70, 70, 0); // empty: ignored
    timeline.AddSegment(90, 80, 0); // reversed: ignored
    ASSERT_EQ(timeline.Segments().size(), 3);
    EXPECT_EQ(timeline.Segments()[0].begin, 20);
    EXPECT_EQ(timeline.Segments()[1].begin, 100);
    EXPECT_EQ(timeline.Segments()[2].begin, 160);
    EXPECT_EQ(timeline.Begin(), 20);
    EXPECT_EQ(timeline.End(), 200);

    // 180 pixels for 180 seconds: a click at x is 20 + x seconds, between stretches nothing
    EXPECT_EQ(timeline.SecondAt(0, 180).value_or(-1), 20);
    EXPECT_EQ(timeline.SecondAt(40, 180).value_or(-1), 60) << "a stretch's end is on it";
    EXPECT_FALSE(timeline.SecondAt(60, 180).has_value()) << "between stretches";
    EXPECT_EQ(timeline.SecondAt(150, 180).value_or(-1), 170);

    timeline.Clear();
    EXPECT_TRUE(timeline.Segments().isEmpty());
    EXPECT_EQ(timeline.Begin(), 20) << "begin and end stay";
    EXPECT_EQ(timeline.End(), 200);
    EXPECT_FALSE(timeline.SecondAt(10, 180).has_value()) << "no stretch, no hit";
}

TEST(LiveBarRulesTest, TheToolBarOffersWhatTheCellCanDo)
{
    LiveCapabilities none;
    LiveCapabilities all;
    for (bool& flag : all.flags)
        flag = true;
    // everything the cell can do: its device lets it listen
    all.flags[LIVE_CAP_LISTEN_REFUSED] = false;
    PreviewState live;
    live.live = 1;
    live.smartLight = 1;
    PreviewState instant = live;
    instant.instantType = 2;
    PreviewState file = live;
    file.filePlayback = 1;

    const auto shown = [](const LiveCapabilities& caps, const PreviewState& state, bool square) {
        QList<int> ids;
        const auto visible = ToolBarRules::Visibility(caps, state, square);
        for (int id = 1; id <= TOOL_BUTTON_COUNT; ++id)
            if (visible[id])
                ids << id;
        return ids;
    };
    EXPECT_EQ(shown(none, live, false), (QList<int>{TOOL_LOCAL_RECORD, TOOL_SNAPSHOT, TOOL_INSTANT_PLAY,
                                                    TOOL_AUDIO, TOOL_DIGITAL_ZOOM, TOOL_PTZ}));
    EXPECT_EQ(shown(all, live, true).size(), TOOL_BUTTON_COUNT);
    EXPECT_EQ(shown(all, instant, false), (QList<int>{TOOL_ALARM_OUT, TOOL_SMART_LIGHT, TOOL_SNAPSHOT,
                                                      TOOL_INSTANT_PLAY, TOOL_AUDIO, TOOL_DIGITAL_ZOOM}));
    EXPECT_EQ(shown(all, file, false),
              (QList<int>{TOOL_ALARM_OUT, TOOL_SMART_LIGHT, TOOL_SNAPSHOT, TOOL_AUDIO, TOOL_DIGITAL_ZOOM}));
    // the next cell, back in live video, gets its buttons back
    EXPECT_EQ(shown(none, live, false).contains(TOOL_LOCAL_RECORD), true);
    PreviewState unknownLight = live;
    unknownLight.smartLight = -1;
    EXPECT_FALSE(shown(all, unknownLight, false).contains(TOOL_SMART_LIGHT));
    // a channel the device's rights do not let its user listen to has no listen button
    LiveCapabilities deaf = all;
    deaf.flags[LIVE_CAP_LISTEN_REFUSED] = true;
    EXPECT_FALSE(shown(deaf, live, false).contains(TOOL_AUDIO));
    EXPECT_EQ(shown(deaf, live, true).size(), TOOL_BUTTON_COUNT - 1);
}

TEST(LiveBarRulesTest, ListeningToAChannelIsTheDevicesAudioRightOfThatChannel)
{
    const struct
    {
        int channel;
        const char* key;
    } keys[] = {{1, "Audio_01"}, {9, "Audio_09"}, {10, "Audio_10"}, {128, "Audio_128"}};
    for (const auto& k : keys)
        EXPECT_EQ(PreviewCellRules::ListenRightKey(k.channel), QLatin1String(k.key)) << k.channel;
    const QMap<QString, bool> rights{{QStringLiteral("Audio_01"), true}, {QStringLiteral("Audio_02"), false}};
    EXPECT_TRUE(PreviewCellRules::ListenAllowed(rights, 1));
    EXPECT_FALSE(PreviewCellRules::ListenAllowed(rights, 2));
    EXPECT_TRUE(PreviewCellRules::ListenAllowed(rights, 3)) << "a right the device does not name";
    EXPECT_TRUE(PreviewCellRules::ListenAllowed({}, 1));
}
} // namespace

// The operator's choice of tool-bar buttons: each button with a code shows only when its code is chosen;
// the buttons without one follow the window alone.
TEST(LiveBarRulesTest, ToolBarButtonsFollowTheChosenCodes)
{
    using namespace ToolbarChoice;
    const struct
    {
        int button;
        int code;
    } live[] = {{TOOL_SNAPSHOT, CodeSnapshot},
                {TOOL_INSTANT_PLAY, CodeVideo},
                {TOOL_TALK_CHANNEL, CodeTalk},
                {TOOL_TALK_DEVICE, CodeTalk},
                {TOOL_DIGITAL_ZOOM, CodeMagnify},
                {TOOL_LOCAL_RECORD, CodeRecord},
                {TOOL_ALARM_OUT, kNoCode},
                {TOOL_AUDIO, kNoCode},
                {TOOL_PTZ, kNoCode},
                {TOOL_FISHEYE, kNoCode}};
    for (const auto& c : live)
        EXPECT_EQ(LiveButtonCode(c.button), c.code) << c.button;
    const struct
    {
        int button;
        int code;
    } playback[] = {{PLAYBACK_TOOL_SNAPSHOT, CodeSnapshot},
                    {PLAYBACK_TOOL_CLIP, CodeVideo},
                    {PLAYBACK_TOOL_DIGITAL_ZOOM, CodeMagnify},
                    {PLAYBACK_TOOL_FISHEYE, kNoCode},
                    {PLAYBACK_TOOL_AUDIO, kNoCode}};
    for (const auto& c : playback)
        EXPECT_EQ(PlaybackButtonCode(c.button), c.code) << c.button;

    EXPECT_TRUE(Allows(CodeSnapshot, {CodePause, CodeSnapshot}));
    EXPECT_FALSE(Allows(CodeRecord, {CodePause, CodeSnapshot}));
    EXPECT_FALSE(Allows(CodeSnapshot, {}));
    EXPECT_TRUE(Allows(kNoCode, {}));
}
