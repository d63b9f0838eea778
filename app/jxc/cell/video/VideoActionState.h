#pragma once

#include <cstdint>

// The head of every action controller's state record (the kinds extend it). All values start at 0.
struct VideoActionState
{
    uint32_t bitrate[2] = {0, 0}; // the player's bit rate (bits per second, low and high word)
    int displayScale = 0;         // display ratio choice 0-4 (VideoActionCtrl::SetDisplayScale)
    int digitalZoom = 0;          // 1 while digital zoom is on
    int showSmart = 0;            // 1 while the smart overlay is shown
    int streamType = 0;           // the stream the cell plays, as the kind keeps it (file names)
    int fisheyeSizeLevel = 0;
    int fisheyeMode = 0; // FisheyeMode; a non-zero low nibble: a dewarped view is open
    int audio = 0;       // 1 while listening
    int videoWidth = 0;  // size of the last key frame (player message 2106)
    int videoHeight = 0;

    uint64_t Bitrate() const { return (static_cast<uint64_t>(bitrate[1]) << 32) | bitrate[0]; }
};

// What the controllers report through sigActionCtrl; the kinds add their own codes.
enum VideoActionCode : int {
    VIDEO_ACT_BITRATE = 0,
    VIDEO_ACT_AUDIO = 5,
    VIDEO_ACT_DIGITAL_ZOOM = 8,
    VIDEO_ACT_FISHEYE_VIEW = 12,
    VIDEO_ACT_PAGE_CONFIG = 15,
};

// sigErrorReported codes of the device check.
enum DeviceCheckError : int {
    DEVICE_CHECK_NO_DEVICE = 1001,
    DEVICE_CHECK_OFFLINE = 1002,
    DEVICE_CHECK_PASSWORD_CHANGED = 1003,
    DEVICE_CHECK_NO_CHANNEL = 2001,
    DEVICE_CHECK_CHANNEL_STATE = 2002,
};
