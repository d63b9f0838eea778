#include "cell/live/bars/ToolBarRules.h"

#include "cell/live/PreviewState.h"
#include "cell/live/WindowRights.h"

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

WindowAction ActionOf(int id)
{
    switch (id) {
    case TOOL_ALARM_OUT:
        return WindowAction::AlarmOut;
    case TOOL_WHISTLE:
    case TOOL_WARNING_LIGHT:
    case TOOL_SMART_LIGHT:
        return WindowAction::Lights;
    case TOOL_LOCAL_RECORD:
        return WindowAction::LocalRecord;
    case TOOL_SNAPSHOT:
        return WindowAction::Snapshot;
    case TOOL_INSTANT_PLAY:
        return WindowAction::InstantPlayback;
    case TOOL_AUDIO:
        return WindowAction::Listen;
    case TOOL_TALK_CHANNEL:
        return WindowAction::ChannelTalk;
    case TOOL_TALK_DEVICE:
        return WindowAction::DeviceTalk;
    case TOOL_DIGITAL_ZOOM:
        return WindowAction::DigitalZoom;
    case TOOL_PTZ:
        return WindowAction::Ptz;
    case TOOL_STITCHING:
        return WindowAction::Stitching;
    default:
        return WindowAction::View;
    }
}

} // namespace ToolBarRules
