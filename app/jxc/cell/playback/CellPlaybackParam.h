#pragma once

#include "cell/video/ChannelRef.h"

#include "JXBase/CJXTime.h"

#include <cstdint>

// What one playback or picture window plays, as the playback page hands it over; the cell keeps a copy and
// its controller reads the channel from it. Its head is the channel the controller works on (channelId is
// the group item's id, written back once the channel was found by device and index).
struct CellPlaybackParam : ChannelRef
{
    int32_t streamType = 1;  // 1 main, 2 sub
    int32_t sourceFlags = 1; // RecordSource bits: 1 the device, 2 the record server
    int32_t recordType = 1;  // 1 all recordings, 2000 a picture search, else an event type code
    uint8_t flag = 1;
    CJXTime begin; // the played day's 00:00:00
    CJXTime end;   // and its 23:59:59
};
