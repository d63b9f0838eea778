#pragma once

#include "base/TalkHandOver.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The live-view page's decisions that need no widget and no server: what a group change takes out of the
// saved views, how the side panels are arranged for a PTZ state, which notice a busy talk gives, what the
// window menu offers, and how a cloud stream address compares.
namespace PreviewPageRules {

// A group's video item as the saved views know it: the group and the channel's index on its device.
using ViewItem = std::pair<uint32_t, int>;
// The items of the previous group that the new one no longer has (all of them without a new group).
std::vector<ViewItem> RemovedItems(const std::vector<ViewItem>& previous, const std::vector<ViewItem>& now,
                                   bool groupRemains);

// The PTZ panel's arrangements: 0 hidden, 1 shown under the tree, 2 maximised over it.
enum PtzPanelState : int { kPtzHidden = 0, kPtzShown = 1, kPtzMaximised = 2 };
struct PtzArrangement
{
    bool toolBoxShown = true;
    bool panelShown = true;
    bool ptzButtonEnabled = true;
    bool upButtonEnabled = true;
    bool spacingShown = true;
    bool expanding = false; // the area grows over the tree
    int areaMaxHeight = 0;
    int panelMaxHeight = 0;
    const char* upIcon = nullptr;
};
PtzArrangement ArrangePtz(int state);
// The heights the PTZ area takes: its button bar alone, with the panel, and the panel itself.
constexpr int kPtzBarHeight = 45;
constexpr int kPtzAreaHeight = 236;
constexpr int kPtzPanelHeight = 199;
constexpr int kUnlimitedHeight = 10000;

// The notice of a talk that is opening (1) or stopping (2); null when none is on its way (0).
const char* TalkBusyNotice(int talkState);

// The talk hand-over rule, shared with the two-way talk page.
using TalkHandOverRules::HandOverTalk;
using TalkHandOverRules::kTalkWaitMs;
using TalkHandOverRules::kTalkWaitRounds;
using TalkHandOverRules::TalkHandOver;

// An address up to its "/cloudid=" part (the cloud's session id changes with every log-in): two addresses
// of one stream compare equal this way.
QString CutAtCloudId(const QString& address);

// A row of the tour bar's plan list carries "id,object type": both numbers, or false.
bool ParsePlanChoice(const QString& choice, uint32_t* id, uint32_t* type);

// What the window menu offers for a window (the page's part of preparing it; the coaxial entry is the
// coaxial panel's own rule).
struct MenuInput
{
    bool tourRunning = false;
    int stream = 0; // the record's stream code
    QString protocol;
    bool playback = false;
    bool fisheye = false;
    int dewarpMode = 0;
    int analogChannels = 0;
    int channelIndex = 0; // from 1
    bool coaxialAbility = false;
    bool channelTalkAbility = false;
    bool deviceTalkAbility = false;
};
struct MenuState
{
    bool streamMenuEnabled = true;
    int checkedStream = -1; // 0-3, -1 none
    bool thirdStreamEnabled = true;
    bool zoomEnabled = true;
    bool fisheyeMenuShown = false;
    bool channelTalkVisible = false;
    bool deviceTalkEnabled = true;
    bool channelTalkEnabled = true;
    bool recordEnabled = true;
    bool remoteConfigEnabled = true;
    bool stopInstantShown = false;
    bool instantMenuShown = true;
};
MenuState PrepareMenu(const MenuInput& input);

} // namespace PreviewPageRules
