#pragma once

#include "cell/video/ChannelRef.h"

#include <cstdint>

// The channel a live cell shows, as its page hands it over. Its head is the channel the cell's controller
// works on.
struct PreviewParam : ChannelRef
{
    uint32_t stream = 0;      // requested stream: 0 the panel chooses, 1 main, 2 sub, 3 third
    uint32_t streamLabel = 1; // the stream the cell names in its information block
    uint8_t smart = 0;        // also attach the channel's smart metadata stream
    uint8_t enabled = 1;
    uint8_t spare = 0;
};

// The cell panel's descriptor of one channel to play, as the smart pages name it.
using CellPlayInfo = PreviewParam;

// Requests of the live cells to their panel.
enum PreviewRequestCode : unsigned {
    PREVIEW_REQ_STREAM = 2001,         // cell index (negative: the selected cell) -> 1 main, 2 sub
    PREVIEW_REQ_MAXIMIZE = 2002,       // maximises the selected cell -> 0
    PREVIEW_REQ_REMOTE_CONFIG = 2003,  // device id; 0 or less asks for the panel's full screen -> bool
    PREVIEW_REQ_PLAYBACK = 2004,       // -> 0
    PREVIEW_REQ_SYSTEM_CONFIG = 2005,  // -> 0
    PREVIEW_REQ_CHANNEL_STATUS = 2006, // cell index -> 0, or -1 when the status cannot be read
    PREVIEW_REQ_CLEAR_META = 2007,     // cell index -> 0
    PREVIEW_REQ_SMART_CLOSED = 2008,   // cell index of a closed smart channel -> 0, -1 for no live cell
    PREVIEW_REQ_COAXIAL = 2009,        // cell index: the page opens its coaxial panel for it -> 0
    PREVIEW_REQ_STITCHING = 2010,      // [cell index, on]: image stitching opened or closed -> 0
    PREVIEW_REQ_SWITCH_STREAM = 2011,  // [cell index (-1: the selected cell), stream 0-3] -> true when
                                       // the page takes the change
    PREVIEW_REQ_ACTION_ALLOWED = 2012, // [cell index (-1: the selected cell), WindowAction] -> bool; a
                                       // refusal is told to the operator
    PREVIEW_REQ_CONNECTED = 2013,      // cell index: its lost stream came back -> true when the page takes
                                       // up its recording and listening
    PREVIEW_REQ_TALK_OWNED = 2014,     // -> true when the page decides who talks (the menu leaves it)
    PREVIEW_REQ_RECORD_OWNED = 2015,   // -> true when the page records the windows locally (the menu
                                       // leaves it)
    PREVIEW_REQ_AUTO_STREAM_CHANGED = 2016, // cell index: the cell switched its automatic stream -> 0
    PREVIEW_REQ_ENLARGE = 2017,             // cell index: the cell takes the whole panel -> 0
};

// Values of ChannelStatusInfo::kind.
enum ChannelStatusKind : int {
    CHANNEL_KIND_OTHER = 0,
    CHANNEL_KIND_DEVICE_TYPE0 = 1,
    CHANNEL_KIND_DEVICE_TYPE1 = 2,
    CHANNEL_KIND_GROUP = 4,
};

// What a live cell reports of its channel to the panel.
struct ChannelStatusInfo
{
    int kind = CHANNEL_KIND_OTHER;
    uint32_t itemId = 0; // group id or device id
    uint32_t channelId = 0;
    int opened = 0; // 1 while the cell works and its live stream is open
};
