#pragma once

#include <array>

enum class WindowAction : int;
struct LiveCapabilities;
struct PreviewState;

// The buttons of the live cell tool bar, by id.
enum PreviewToolButton : int {
    TOOL_ALARM_OUT = 1,
    TOOL_WHISTLE = 2,
    TOOL_WARNING_LIGHT = 3,
    TOOL_SMART_LIGHT = 4,
    TOOL_LOCAL_RECORD = 5,
    TOOL_SNAPSHOT = 6,
    TOOL_INSTANT_PLAY = 7,
    TOOL_AUDIO = 8,
    TOOL_TALK_CHANNEL = 9,
    TOOL_TALK_DEVICE = 10,
    TOOL_DIGITAL_ZOOM = 11,
    TOOL_PTZ = 12,
    TOOL_STITCHING = 13,
    TOOL_FISHEYE = 14,
    TOOL_BUTTON_COUNT = 14,
};

namespace ToolBarRules {

// Which buttons the attached cell offers, indexed by id (index 0 unused): the capabilities decide the
// device's buttons, a square picture the fisheye button, and instant or file playback hides what only
// live video can do (instant playback keeps its own button). Derived whole each time, so that a button
// hidden for one cell's playback comes back for the next cell.
std::array<bool, TOOL_BUTTON_COUNT + 1> Visibility(const LiveCapabilities& caps, const PreviewState& state,
                                                   bool squareVideo);

// The buttons whose failed action flips their check mark back.
inline bool FlipsBackOnFailure(int id)
{
    return id >= TOOL_ALARM_OUT && id <= TOOL_TALK_DEVICE;
}

// The action a button does, for the right it needs.
WindowAction ActionOf(int id);

} // namespace ToolBarRules
