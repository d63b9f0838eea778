#pragma once

#include "cell/video/ChannelRef.h"
#include "Plimsa/UserRights.h"

#include <functional>

// What the operator does to a live window from its menu or its tool bar, as far as rights go.
enum class WindowAction : int {
    RemoteConfig,
    LocalRecord,
    Listen,
    Snapshot,
    ContinuousSnapshot,
    Coaxial,
    DigitalZoom,
    CloseWindow,
    CloseAll,
    Stream,
    DeviceTalk,
    ChannelTalk,
    InstantPlayback,
    Stitching,
    AlarmOut,
    Lights, // smart light, warning light, whistle
    Ptz,
    View, // display ratio, maximise, full screen, fisheye view, smart rules, snapshot of all windows
};

// Which right an action on a window needs, and the answer for the logged-in user.
namespace WindowRights {
enum Right : int {
    kRightWatch = 9,         // watch a channel and act on its window
    kRightRemoteConfig = 12, // configure a device remotely
};

struct Need
{
    int right = kRightWatch;
    __AolAct act;
};

struct Verdict
{
    bool allowed = true;
    // The failure notice of a refusal (translation keys), null when allowed.
    const char* title = nullptr;
    const char* text = nullptr;
};

// Whether the user holds a right on a resource (the permission base for the logged-in user).
using Holds = std::function<bool(int right, const __AolAct& act)>;

// Remote configuration needs its right on the window's device; every other action the watch right on the
// window's channel in its group (a window of a device tree, group 0: on any group item of its channel).
Need NeedOf(WindowAction action, const ChannelRef& window);
Verdict Decide(WindowAction action, const ChannelRef& window, const Holds& holds);
// The logged-in user's answer.
Verdict Decide(WindowAction action, const ChannelRef& window);
} // namespace WindowRights
