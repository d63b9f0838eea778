#pragma once

#include <cstdint>

// A channel ticked on the people-counting page: its group, device, channel number (from 1) and group item.
struct PeopleCountingChannel
{
    uint32_t groupId = 0;
    uint32_t devId = 0;
    uint32_t chnIndex = 0;
    uint32_t itemId = 0;

    bool operator==(const PeopleCountingChannel& other) const
    {
        return groupId == other.groupId && devId == other.devId && chnIndex == other.chnIndex &&
               itemId == other.itemId;
    }
};
