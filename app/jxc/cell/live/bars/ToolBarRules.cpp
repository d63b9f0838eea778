#include "cell/live/bars/ToolBarRules.h"

#include "cell/live/PreviewState.h"

namespace ToolBarRules {

std::array<bool, TOOL_BUTTON_COUNT + 1> Visibility(const LiveCapabilities& caps, const PreviewState& state,
                                                   bool squareVideo)
{
    std::array<bool, TOOL_BUTTON_COUNT + 1> shown{};
    shown.fill(true);
    shown[0] = false;
    shown[TOOL_TALK_CHANNEL] = caps.Has(LIVE_CAP_CHANNEL_TALK);
    shown[TOOL_TALK_DEVICE] = caps.Has(LIVE_CAP_DEVICE_TALK);
    shown[TOOL_ALARM_OUT] = caps.Has(LIVE_CAP_ALARM_OUT);
    shown[TOOL_WARNING_LIGHT] = caps.Has(LIVE_CAP_WARNING_LIGHT);
    shown[TOOL_WHISTLE] = caps.Has(LIVE_CAP_WHISTLE);
    shown[TOOL_STITCHING] = caps.Has(LIVE_CAP_STITCHING);
    shown[TOOL_AUDIO] = !caps.Has(LIVE_CAP_LISTEN_REFUSED);
    shown[TOOL_FISHEYE] = squareVideo;
    shown[TOOL_SMART_LIGHT] = caps.Has(LIVE_CAP_SMART_LIGHT) && state.smartLight >= 0;
    if (state.instantType > 0 || state.filePlayback > 0) {
        for (int id : {TOOL_LOCAL_RECORD, TOOL_TALK_CHANNEL, TOOL_TALK_DEVICE, TOOL_INSTANT_PLAY,
                       TOOL_WARNING_LIGHT, TOOL_WHISTLE, TOOL_PTZ, TOOL_STITCHING})
            shown[id] = false;
        if (state.instantType > 0)
            shown[TOOL_INSTANT_PLAY] = true;
    }
    return shown;
}

} // namespace ToolBarRules
