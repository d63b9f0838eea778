#pragma once

#include "cell/video/VideoActionState.h"

// The state of a live cell's controller: the common head, then the live fields. streamType is the stream
// choice (0 automatic, 1 main, 2 sub, 3 third).
struct PreviewState : VideoActionState
{
    int live = 0;         // 1 while the live stream is open
    int instantType = 0;  // 1-5 while instant playback runs
    int filePlayback = 0; // 1 while a local file plays in the cell
    int streamInUse = 0;  // 1 main, 2 sub, 3 third
    int recording = 0;    // 1 while local recording runs
    int smartLight = -1;  // -1 unknown or not switchable, 0 close, 1 manual, 2 auto
    int warningLight = 0;
    int whistle = 0;
    int stitching = 0; // 1 while the cell shows its image-stitching bar
    int ptzMode = 0;   // 1 while clicks in the cell steer the PTZ camera
    int channelTalk = 0;
    int deviceTalk = 0;
    int alarmOut = 0; // 1 while the channel's alarm output is on, as its device said last
};

// What a live cell's channel can do, read when its live stream opens.
enum LiveCapability : int {
    LIVE_CAP_THIRD_STREAM = 0,
    LIVE_CAP_CHANNEL_TALK,
    LIVE_CAP_DEVICE_TALK,
    LIVE_CAP_ALARM_OUT,
    LIVE_CAP_WARNING_LIGHT,
    LIVE_CAP_SMART_LIGHT,
    LIVE_CAP_WHISTLE,
    LIVE_CAP_STITCHING,
    LIVE_CAP_3D_POSITIONING, // nothing sets it yet
    LIVE_CAP_LISTEN_REFUSED, // the device's rights refuse its user listening to the channel
    LIVE_CAP_COUNT
};

struct LiveCapabilities
{
    bool flags[LIVE_CAP_COUNT] = {};

    bool Has(LiveCapability capability) const { return flags[capability]; }
};

// sigActionCtrl codes of the live controller (the base's are in VideoActionState.h).
enum PreviewActionCode : int {
    PREVIEW_ACT_LOCAL_RECORD = 1,
    PREVIEW_ACT_STITCHING = 2,
    PREVIEW_ACT_LIGHT_WHISTLE = 3,
    PREVIEW_ACT_SMART_LIGHT = 4,
    PREVIEW_ACT_DEVICE_TALK = 6,
    PREVIEW_ACT_CHANNEL_TALK = 7,
    PREVIEW_ACT_INSTANT_STOPPED = 9,
    PREVIEW_ACT_ALARM_OUT = 10, // the device said the state of the channel's alarm output
    PREVIEW_ACT_PTZ_MODE = 11,
    PREVIEW_ACT_REMOTE_CONFIG = 13,
    PREVIEW_ACT_PLAYBACK = 14,
    PREVIEW_ACT_FILE_PLAYBACK = 16,
    PREVIEW_ACT_CAPABILITIES = 20,
};
