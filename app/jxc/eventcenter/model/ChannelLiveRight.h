#pragma once

#include <cstdint>

struct JXCServer;

// Whether the operator may watch a channel live in a window of the event centre (the real-time page's live
// window, the search page's preview, the alarm pop-up, the alarm preview): the live view's right (9) on the
// channel, a device's channel by its number from 1, in a group that holds it. One rule for every window, so
// that a channel refused on one page is refused on all.
bool MayWatchChannelLive(JXCServer* server, uint32_t deviceId, int channel);
