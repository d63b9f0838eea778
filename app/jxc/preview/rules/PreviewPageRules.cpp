/*
 * Holds the page's decisions as plain functions from values to values, with no state shared
 * between calls. PrepareMenu and ArrangePtz start from the defaults of their result structs and
 * change what the input calls for, so a new field needs a sensible default. The other functions
 * compare group items, choose a talk notice, and cut or parse text.
 */
#include "preview/rules/PreviewPageRules.h"

#include <QStringList>

#include <algorithm>

namespace PreviewPageRules {

namespace {
constexpr char kOnvif[] = "onvif";
constexpr char kRtsp[] = "rtsp";
constexpr char kCloudId[] = "/cloudid=";
constexpr int kDewarpBits = 0xF;
} // namespace

std::vector<ViewItem> RemovedItems(const std::vector<ViewItem>& previous, const std::vector<ViewItem>& now,
                                   bool groupRemains)
{
    if (!groupRemains)
        return previous;
    std::vector<ViewItem> removed;
    for (const ViewItem& item : previous) {
        // An item matches on both group and channel index; the result keeps the order of the
        // previous list.
        if (std::find(now.begin(), now.end(), item) == now.end())
            removed.push_back(item);
    }
    return removed;
}

PtzArrangement ArrangePtz(int state)
{
    PtzArrangement arrangement;
    arrangement.panelMaxHeight = kPtzPanelHeight;
    switch (state) {
    case kPtzMaximised:
        arrangement.toolBoxShown = false;
        arrangement.ptzButtonEnabled = false;
        arrangement.expanding = true;
        arrangement.areaMaxHeight = kUnlimitedHeight;
        arrangement.panelMaxHeight = kUnlimitedHeight;
        arrangement.upIcon = ":res/default/image/icons/commsettings/collapse_normal.png";
        break;
    case kPtzShown:
        arrangement.areaMaxHeight = kPtzAreaHeight;
        arrangement.upIcon = ":res/default/image/icons/commsettings/expand_normal.png";
        break;
    // A state other than 1 or 2 counts as hidden, leaving just the button bar.
    default:
        arrangement.panelShown = false;
        arrangement.upButtonEnabled = false;
        arrangement.spacingShown = false;
        arrangement.areaMaxHeight = kPtzBarHeight;
        // the bundle has no such picture: the button shows no arrow while the PTZ area is hidden
        arrangement.upIcon = ":res/default/image/icons/commsettings/null.png";
        break;
    }
    return arrangement;
}

const char* TalkBusyNotice(int talkState)
{
    // 0 means no talk is on its way; a value other than 0 and 1 reads as stopping.
    switch (talkState) {
    case 0:
        return nullptr;
    case 1:
        return "K6931_TalkOpening";
    default:
        return "K6932_TalkStopping";
    }
}

QString CutAtCloudId(const QString& address)
{
    // "a/b/cloudid=7" becomes "a/b"; an address without the marker comes back whole.
    const int cloud = address.indexOf(QLatin1String(kCloudId));
    return cloud < 0 ? address : address.left(cloud);
}

bool ParsePlanChoice(const QString& choice, uint32_t* id, uint32_t* type)
{
    // "12,3" gives 12 and 3. "12" or "1,2,3" writes two zeros and returns false, while "12,x"
    // writes 12 and 0 and returns false. Both pointers are written in every case, so neither may
    // be null.
    const QStringList parts = choice.split(QLatin1Char(','));
    bool idRead = false;
    bool typeRead = false;
    *id = parts.size() == 2 ? parts[0].toUInt(&idRead) : 0;
    *type = parts.size() == 2 ? parts[1].toUInt(&typeRead) : 0;
    return idRead && typeRead;
}

MenuState PrepareMenu(const MenuInput& input)
{
    MenuState state;
    // a dewarped fisheye view has no digital zoom
    if (input.fisheye) {
        // Only the low four bits count: mode 3 turns zoom off, mode 16 leaves it on.
        state.zoomEnabled = (input.dewarpMode & kDewarpBits) == 0;
        state.fisheyeMenuShown = true;
    }
    state.streamMenuEnabled = !input.tourRunning;
    state.checkedStream = input.stream >= 0 && input.stream <= 3 ? input.stream : -1;
    // the channel counted from 0, less one more on a recorder with analog cameras under coaxial control
    int channel = input.channelIndex - 1;
    // With 16 analog channels, index 17 counts as 16 and shows channel talk; under coaxial control
    // it counts as 15 and does not, and index 18 is the first that does.
    if (input.analogChannels > 0 && input.coaxialAbility)
        channel -= 1;
    state.channelTalkVisible = input.channelTalkAbility && channel >= input.analogChannels;
    state.thirdStreamEnabled = input.protocol != QLatin1String(kOnvif);
    if (input.protocol == QLatin1String(kRtsp)) {
        state.streamMenuEnabled = false;
        state.deviceTalkEnabled = false;
        state.remoteConfigEnabled = false;
    } else {
        state.deviceTalkEnabled = input.deviceTalkAbility;
    }
    // Keep this block last: playback has to override the stream menu and device talk settings made
    // above, whatever the protocol or ability.
    if (input.playback) {
        state.streamMenuEnabled = false;
        state.deviceTalkEnabled = false;
        state.channelTalkEnabled = false;
        state.recordEnabled = false;
        state.stopInstantShown = true;
        state.instantMenuShown = false;
    }
    return state;
}

} // namespace PreviewPageRules
