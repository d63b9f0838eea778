#pragma once

#include <cstdint>

// The channel of a video cell: group id, device id, channel id (0 until looked up) and channel index
// (from 1).
struct ChannelRef
{
    uint32_t groupId = 0;
    uint32_t deviceId = 0;
    uint32_t channelId = 0;
    uint32_t channelIndex = 0;

    bool operator==(const ChannelRef& other) const
    {
        return groupId == other.groupId && deviceId == other.deviceId && channelId == other.channelId &&
               channelIndex == other.channelIndex;
    }
};
