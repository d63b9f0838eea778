#pragma once

#include <QString>

#include <cstdint>

// The decisions of the two-way talk page that need no screen.
namespace TalkRules {

// The live-listening key "device-channel" (decimal); false unless it splits into exactly two parts.
// Parts that are not numbers read as 0.
bool ParseListenKey(const QString& key, uint32_t* deviceId, uint32_t* channelIndex);
// The channel index the device's talk address is asked for: the channel's own on a device with more than
// one channel, else 0 (the device's own talk).
int TalkChannelIndex(int deviceChannels, int channelIndex);
// The talk address of an IP-speaker channel carries "/ips".
QString TalkUrlFor(const QString& deviceTalkUrl, bool ipsChannel);
// A channel named with its device, "device - channel" (either alone when the other is empty): channels of
// several devices are named alike ("Channel 01", every speaker's "IPS01").
QString TalkName(const QString& device, const QString& channel);

} // namespace TalkRules
