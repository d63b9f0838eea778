#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class IVMSData;

// Result code -> channel bit mask in 32-bit words, least significant first (channel n: bit (n-1)%32 of
// word (n-1)/32). Walked in ascending code order.
using BroadcastResultMap = std::map<uint32_t, std::vector<uint32_t>>;

// The decisions of the voice broadcast that need no screen.
namespace BroadcastRules {

// Channel kinds of a broadcast row.
enum ChannelKind { kNoChannel = -1, kVideoChannel = 1, kIpsChannel = 2 };
// Channels a broadcast set holds (1 to 256).
constexpr int kMaxBroadcastChannel = 256;

// "IPC(code=value[&value]&&code=value),IPS(...)" into the two maps (appended to what they hold).
void ParseBroadcastResult(const QString& text, BroadcastResultMap* ipc, BroadcastResultMap* ips);
// One group from position to its ")" (or the first thing it cannot read); returns where it stopped.
int ParseResultGroup(const QString& text, int position, BroadcastResultMap* results);
// The lowest code whose mask holds channel n (from 1); false when none does.
bool FindResultCode(const BroadcastResultMap& results, int channel, uint32_t* code);

// The channel index (1-256) of a video or IP-speaker channel record and its kind; -1 (kind kNoChannel)
// for any other record and for an index a broadcast set cannot hold.
int ChannelIndexOf(const IVMSData* record, int* kind);

// The list filter: the words of the text (split at white space), each matched anywhere and literally,
// joined as alternatives; empty for a text without words.
QString BuildFilterPattern(const QString& text);

} // namespace BroadcastRules
