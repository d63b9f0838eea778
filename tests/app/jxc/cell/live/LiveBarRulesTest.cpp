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

#include <utility>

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
        // the 100 m mark: 10 m up by the last band's step, 10 m down by the step of the band below
        {15000, 375, 750},
        {15001, 375 - 1 % 375, 375 - 7499 % 375},
        {20000, 375 - 5000 % 375, 375 - 2500 % 375},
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

// The window tool bar lays its buttons from the right edge: small ones first, wide ones after, each only
// where it fits, and the bit-rate label in what is left.
TEST(LiveBarRulesTest, TheToolBarLaysItsButtonsFromTheRightEdge)
{
    using namespace ToolBarRules;
    const auto ids = [](const Places& places) {
        QList<int> shown;
        for (const auto& place : places.buttons)
            shown << place.first;
        return shown;
    };
    // 60 pixels: close and zoom, nothing for the label
    Offer narrow;
    narrow.width = 60;
    narrow.talkDevice = false;
    narrow.listen = false;
    Places places = Relayout(narrow);
    EXPECT_EQ(ids(places), (QList<int>{TOOL_DIGITAL_ZOOM, TOOL_CLOSE}));
    EXPECT_FALSE(places.labelShown);
    EXPECT_EQ(places.buttons.at(TOOL_CLOSE), QRect(60 - 22, 5, 22, 20));

    // listening and both talks: the record button at w - 176, the first wide button at w - 200
    Offer all;
    all.width = 400;
    all.talkDevice = true;
    all.talkChannel = true;
    all.listen = true;
    all.smartLightMode = 1;
    all.alarmOut = true;
    places = Relayout(all);
    EXPECT_EQ(places.buttons.at(TOOL_LOCAL_RECORD).x(), 400 - 176);
    EXPECT_EQ(places.buttons.at(TOOL_SMART_LIGHT), QRect(400 - 200, 5, 24, 20));
    EXPECT_EQ(places.buttons.at(TOOL_ALARM_OUT).x(), 400 - 22 * 10 - 2);
    EXPECT_TRUE(places.labelShown);
    EXPECT_EQ(places.label, QRect(2, 4, 100, 20));
    // a cell's own bar adds its PTZ button among the small ones
    Offer cell = all;
    cell.ptz = true;
    EXPECT_EQ(Relayout(cell).buttons.at(TOOL_SMART_LIGHT).x(), 400 - 222);
    // a text wider than 100 widens the label as far as the buttons leave room (400 - 220 - 5 - 2)
    for (const auto& wide : {std::make_pair(120, 120), std::make_pair(300, 173), std::make_pair(60, 100)}) {
        Offer text = all;
        text.labelText = wide.first;
        EXPECT_EQ(Relayout(text).label, QRect(2, 4, wide.second, 20)) << wide.first;
    }

    // a width that leaves less than the label's room shortens it
    Offer tight = all;
    tight.width = 22 * 10 + 50;
    places = Relayout(tight);
    EXPECT_TRUE(places.labelShown);
    EXPECT_EQ(places.label.width(), 45);

    // a replay hides what only live video does; instant playback keeps its own button
    Offer instant = all;
    instant.replay = 1;
    instant.warningLight = true;
    places = Relayout(instant);
    for (int id : {TOOL_LOCAL_RECORD, TOOL_TALK_DEVICE, TOOL_TALK_CHANNEL, TOOL_WARNING_LIGHT})
        EXPECT_EQ(places.buttons.count(id), 0u) << id;
    EXPECT_EQ(places.buttons.count(TOOL_INSTANT_PLAY), 1u);
    instant.replay = 2;
    EXPECT_EQ(Relayout(instant).buttons.count(TOOL_INSTANT_PLAY), 0u) << "a local file has no instant replay";

    // the settings' choice decides the buttons with a code; the others follow the window
    Offer chosen = all;
    chosen.choiceApplies = true;
    chosen.chosen = {ToolbarChoice::CodeSnapshot};
    places = Relayout(chosen);
    EXPECT_EQ(places.buttons.count(TOOL_SNAPSHOT), 1u);
    for (int id : {TOOL_LOCAL_RECORD, TOOL_DIGITAL_ZOOM, TOOL_TALK_DEVICE, TOOL_INSTANT_PLAY})
        EXPECT_EQ(places.buttons.count(id), 0u) << id;
    EXPECT_EQ(places.buttons.count(TOOL_AUDIO), 1u);
    EXPECT_EQ(places.buttons.count(TOOL_CLOSE), 1u);
}

TEST(LiveBarRulesTest, TheBitRateTellsTheStreamAndItsRate)
{
    EXPECT_EQ(ToolBarRules::BitrateText(1, 2048 * 1024), QStringLiteral("M- 2048Kbps"));
    EXPECT_EQ(ToolBarRules::BitrateText(2, 1023), QStringLiteral("S- 0Kbps"));
    EXPECT_EQ(ToolBarRules::BitrateText(3, 4096), QStringLiteral("T- 4Kbps"));
    EXPECT_EQ(ToolBarRules::BitrateText(0, 4096), QStringLiteral(" 4Kbps"));
    // a live cell's own tool bar adds the picture size
    EXPECT_EQ(ToolBarRules::BitrateText(1, 2048 * 1024, QSize(1280, 720)),
              QStringLiteral("M-2048Kbps(1280*720)"));
    // the cell's form while the picture is not known yet
    EXPECT_EQ(ToolBarRules::BitrateText(2, 4096, QSize(0, 0)), QStringLiteral("S-4Kbps(0*0)"));
    const auto measure = [](const QString& text) { return 6 * text.size(); };
    EXPECT_EQ(ToolBarRules::FitBitrateText(1, 2048 * 1024, 200, measure, QSize(1280, 720)),
              QStringLiteral("M-2048Kbps(1280*720)"));
    EXPECT_EQ(ToolBarRules::FitBitrateText(1, 2048 * 1024, 70, measure, QSize(1280, 720)),
              QStringLiteral("M- 2048Kbps"));
    EXPECT_EQ(ToolBarRules::HintWidth(true, false), 299);
    EXPECT_EQ(ToolBarRules::HintWidth(false, false), 277);
    EXPECT_EQ(ToolBarRules::HintWidth(true, true), 321);
}

TEST(LiveBarRulesTest, TheBitRateShortensToFitItsPlaceAndIsNeverCut)
{
    // a text of n characters is 6n pixels wide
    const auto measure = [](const QString& text) { return 6 * text.size(); };
    const struct
    {
        int width;
        const char* shown;
    } cases[] = {
        {100, "S- 381Kbps"}, {60, "S- 381Kbps"}, {59, "381Kbps"}, {42, "381Kbps"},
        {41, "381K"},        {24, "381K"},       {23, ""},        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolBarRules::FitBitrateText(2, 381 * 1024 + 5, c.width, measure), QLatin1String(c.shown))
            << c.width;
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

// Only a device of the private protocol is asked the tool bar's and the menu's questions.
TEST(LiveBarRulesTest, OnlyADeviceOfThePrivateProtocolIsAskedItsQuestions)
{
    const struct
    {
        const char* protocol;
        bool asked;
    } cases[] = {{"tovi", true}, {"", true}, {"onvif", false}, {"ONVIF", false}, {"rtsp", false}};
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCellRules::SpeaksPrivateProtocol(QLatin1String(c.protocol)), c.asked) << c.protocol;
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
