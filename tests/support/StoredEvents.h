#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

// An event of a device as the local server would have stored it: a channel (from 1), a type code and its
// start and end.
struct StoredEvent
{
    int channel = 1;
    uint32_t type = 0;
    QDateTime start;
    QDateTime end;
};

// Writes events of one device into the event store of a data folder while no server has it open (before
// the first start or between two). Needs the client library: programs using it link DUVIdoror.
bool StoreEvents(const QString& dataFolder, uint32_t deviceId, const QString& deviceName, int channels,
                 const std::vector<StoredEvent>& events);
