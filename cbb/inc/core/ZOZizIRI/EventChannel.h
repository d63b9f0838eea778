#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// One event as a device (or an event server forwarding it) hands it over on its event channel.
struct DeviceEvent
{
    int64_t deviceEventId = 0; // an end carries the id of its start
    int channel = 0;           // from 1; 0 the device itself
    uint32_t type = 0;
    int status = 1; // 1 start, 0 end
    int64_t timeMs = 0;
};

// Parses an answer of the event channel: its events, the last sequence number it covers and how many
// events the device no longer had. False for an answer that is not one.
bool ParseDeviceEvents(const QByteArray& body, std::vector<DeviceEvent>* events, int64_t* last,
                       int64_t* lost);
