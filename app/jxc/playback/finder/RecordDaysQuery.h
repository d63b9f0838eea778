#pragma once

#include "cell/media/SearchWrappers.h"

#include <cstdint>

struct JXCServer;

// One channel's record-day request of the playback finder. Fill runs on the GUI thread: the device's online
// state is the device page's answer, which lives there; it also reads the stored records (device, its CGI
// address, the recorder and the channel's id there), so that Run, which asks the device or the recorder
// over the network, touches nothing but its own copy on a pool thread.
struct RecordDaysQuery
{
    RecordDaysRequest request;

    // The channel's record gives its device and index. -1 when the channel or its device is missing, the
    // device is offline or disconnected by the operator, the channel index is out of range, or the source
    // has no address (no CGI address; no recorder or no channel id on it).
    int Fill(JXCServer* server, uint32_t channelId, int source, int stream, int year, int month);
    // 0 with the day word (bit d for day d; it starts at 1), or -1 (the word is then 0).
    int Run(uint32_t* word) const;
};
