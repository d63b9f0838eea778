// The live-view page's decisions as tables: what a group change takes out of the saved views, the side
// panels' arrangement per PTZ state, the busy talk's notice, the instant search's channel masks and file
// credentials, the plan list's rows and what the window menu offers.
#include "preview/rules/PreviewPageRules.h"

#include <gtest/gtest.h>

using namespace PreviewPageRules;

// Feeds plain values into the decision functions of the page and compares the results, with no
// widget, device or server involved. Each function takes its whole input as arguments, so a test
// is a table or a base input with one thing changed. The results are lists of items, arrangements,
// message keys and menu states for the page to apply.
TEST(PreviewPageRulesTest, AGroupChangeTakesOutTheChannelsThatLeftIt)
{
    // A ViewItem is a device and a channel index, and both must match for an item to count as
    // still there.
    const std::vector<ViewItem> before{{7, 1}, {7, 2}, {7, 3}};
    // The last argument tells whether the group still exists. When it is false the whole old list
    // is removed.
    EXPECT_EQ(RemovedItems(before, {{7, 1}, {7, 3}}, true), (std::vector<ViewItem>{{7, 2}}));
    EXPECT_TRUE(RemovedItems(before, before, true).empty()) << "a renamed group keeps its channels";
    EXPECT_EQ(RemovedItems(before, {}, false), before) << "a deleted group takes all of them";
    // a channel moved to another index of its device is another item
    EXPECT_EQ(RemovedItems({{7, 1}}, {{7, 4}}, true), (std::vector<ViewItem>{{7, 1}}));
}

TEST(PreviewPageRulesTest, ThePtzStatesArrangeTheSidePanels)
{
    const char* const none = ":res/default/image/icons/commsettings/null.png";
    const char* const expand = ":res/default/image/icons/commsettings/expand_normal.png";
    const char* const collapse = ":res/default/image/icons/commsettings/collapse_normal.png";
    const struct
    {
        int state;
        // The rows are filled by position in this order, so a new flag has to be added to each row
        // at the same place.
        bool toolBox, panel, ptzButton, upButton, spacing, expanding;
        int areaHeight;
        const char* upIcon;
    } cases[] = {
        {kPtzHidden, true, false, true, false, false, false, kPtzBarHeight, none},
        {kPtzShown, true, true, true, true, true, false, kPtzAreaHeight, expand},
        {kPtzMaximised, false, true, false, true, true, true, kUnlimitedHeight, collapse},
        {7, true, false, true, false, false, false, kPtzBarHeight, none},
    };
    // State 7 is none of the known ones and must give the same arrangement as hidden, so an odd
    // stored value still leaves the tool box and the PTZ button usable. Maximised is the one state
    // that hides the tool box and lifts the height limit.
    for (const auto& c : cases) {
        const PtzArrangement a = ArrangePtz(c.state);
        EXPECT_EQ(a.toolBoxShown, c.toolBox) << c.state;
        EXPECT_EQ(a.panelShown, c.panel) << c.state;
        EXPECT_EQ(a.ptzButtonEnabled, c.ptzButton) << c.state;
        EXPECT_EQ(a.upButtonEnabled, c.upButton) << c.state;
        EXPECT_EQ(a.spacingShown, c.spacing) << c.state;
        EXPECT_EQ(a.expanding, c.expanding) << c.state;
        EXPECT_EQ(a.areaMaxHeight, c.areaHeight) << c.state;
        EXPECT_STREQ(a.upIcon, c.upIcon) << c.state;
    }
}

TEST(PreviewPageRulesTest, ATalkOnItsWayHasItsNotice)
{
    // No talk on its way gives a null pointer, not an empty text, so callers have to test for it
    // before use.
    EXPECT_EQ(TalkBusyNotice(0), nullptr);
    EXPECT_STREQ(TalkBusyNotice(1), "K6931_TalkOpening");
    EXPECT_STREQ(TalkBusyNotice(2), "K6932_TalkStopping");
}

TEST(PreviewPageRulesTest, StreamAddressesCompareUpToTheirCloudId)
{
    // The cut takes the slash before cloudid too. Otherwise an address with a cloud id would not
    // equal the same address without one.
    EXPECT_EQ(CutAtCloudId(QStringLiteral("tovi://a/ids=1/cloudid=9")), QStringLiteral("tovi://a/ids=1"));
    EXPECT_EQ(CutAtCloudId(QStringLiteral("tovi://a/ids=1")), QStringLiteral("tovi://a/ids=1"));
}

TEST(PreviewPageRulesTest, APlanRowNamesItsRecordByIdAndType)
{
    uint32_t id = 0;
    uint32_t type = 0;
    EXPECT_TRUE(ParsePlanChoice(QStringLiteral("12,3331"), &id, &type));
    EXPECT_EQ(id, 12u);
    EXPECT_EQ(type, 3331u);
    // Exactly two numbers are accepted: nothing, one part, three parts, a letter in place of the
    // id and an empty type are all refused.
    for (const char* bad : {"", "12", "12,3331,1", "a,3331", "12,"})
        EXPECT_FALSE(ParsePlanChoice(QString::fromLatin1(bad), &id, &type)) << bad;
}

TEST(PreviewPageRulesTest, TheWindowMenuOffersWhatTheWindowAndItsDeviceAllow)
{
    // A window with everything allowed. The cases below copy it and change what they are about, so
    // a differing result comes from that change.
    MenuInput plain;
    plain.stream = 2;
    plain.protocol = QStringLiteral("private");
    plain.channelIndex = 3;
    plain.deviceTalkAbility = true;
    plain.channelTalkAbility = true;
    MenuState state = PrepareMenu(plain);
    EXPECT_TRUE(state.streamMenuEnabled);
    EXPECT_EQ(state.checkedStream, 2);
    EXPECT_TRUE(state.thirdStreamEnabled);
    EXPECT_TRUE(state.deviceTalkEnabled);
    EXPECT_TRUE(state.channelTalkVisible);
    EXPECT_TRUE(state.instantMenuShown);
    EXPECT_FALSE(state.stopInstantShown);

    MenuInput tour = plain;
    tour.tourRunning = true;
    EXPECT_FALSE(PrepareMenu(tour).streamMenuEnabled) << "the tour chooses the streams";

    MenuInput onvif = plain;
    onvif.protocol = QStringLiteral("onvif");
    EXPECT_FALSE(PrepareMenu(onvif).thirdStreamEnabled);

    // Three entries go at once for this protocol, although the talk ability is still set in the
    // input.
    MenuInput rtsp = plain;
    rtsp.protocol = QStringLiteral("rtsp");
    state = PrepareMenu(rtsp);
    EXPECT_FALSE(state.streamMenuEnabled);
    EXPECT_FALSE(state.deviceTalkEnabled);
    EXPECT_FALSE(state.remoteConfigEnabled);

    // Playback swaps the two instant entries: the stop entry shows and the menu that starts one
    // goes. Live actions such as recording and talking are disabled.
    MenuInput replay = plain;
    replay.playback = true;
    state = PrepareMenu(replay);
    EXPECT_FALSE(state.streamMenuEnabled);
    EXPECT_FALSE(state.recordEnabled);
    EXPECT_FALSE(state.channelTalkEnabled);
    EXPECT_TRUE(state.stopInstantShown);
    EXPECT_FALSE(state.instantMenuShown);

    MenuInput dewarped = plain;
    dewarped.fisheye = true;
    // The mode decides about zoom, not the fisheye flag: 0x12 blocks it and 0x10 allows it with
    // the flag still set.
    dewarped.dewarpMode = 0x12;
    EXPECT_FALSE(PrepareMenu(dewarped).zoomEnabled);
    dewarped.dewarpMode = 0x10;
    EXPECT_TRUE(PrepareMenu(dewarped).zoomEnabled);
    EXPECT_TRUE(PrepareMenu(dewarped).fisheyeMenuShown);

    // an analog camera of a recorder under coaxial control: the channel talks only beyond the analog ones
    MenuInput analog = plain;
    // With 4 analog channels the entry is still hidden at index 5 and shows at 6. These two values
    // hold the boundary, so a change of the index base would fail here.
    analog.analogChannels = 4;
    analog.coaxialAbility = true;
    analog.channelIndex = 5;
    EXPECT_FALSE(PrepareMenu(analog).channelTalkVisible);
    analog.channelIndex = 6;
    EXPECT_TRUE(PrepareMenu(analog).channelTalkVisible);
    EXPECT_EQ(PrepareMenu(MenuInput{}).checkedStream, 0);
    MenuInput odd = plain;
    // A stream of -1 is passed on as it is and not turned into 0, which is what an untouched input
    // gives.
    odd.stream = -1;
    EXPECT_EQ(PrepareMenu(odd).checkedStream, -1);
}
