#pragma once

#include "cell/live/WindowRights.h"

#include <cstdint>

// The rights the live page's window actions ask for, with the refusal's notice.
namespace ActionRights {
// The operator may act so on the window's channel (or its device, for remote configuration); a refusal
// gives its failure notice.
bool Allowed(WindowAction action, const ChannelRef& window);
// The operator may watch the channel of the group (no notice).
bool MayWatch(uint32_t channelId, uint32_t groupId);
} // namespace ActionRights
