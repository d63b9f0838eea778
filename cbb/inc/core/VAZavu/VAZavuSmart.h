#pragma once

#include "VAZavu/JXPlayer.h"

#include <QColor>

// Smart metadata streams: "tovi://host:port/mode=smart&idc=N" (user and password beside the address).
// One reader thread per stream; observers receive, on that thread, for every object kind in a frame:
// OnSignal(2131, 0, CJXMsg, null) with the IJXSmartFrame as the message's object, the stream's address
// (without credentials) as its first parameter and the SmartKind as its second. The connection state
// comes as the player's messages (4100 delivering, 2104 lost and retried, 4101 log-in refused).
struct VAZavuSmartHandle;
using VAZAVUSMART = VAZavuSmartHandle*;

constexpr uint32_t kSmartFrameMessage = 2131;

// Null for an address that is not a "tovi" smart address.
VAZAVUSMART VAZavuSmartCreate(const char* url, const char* user, const char* password, int reserved);
int VAZavuSmartAttach(VAZAVUSMART smart, IJXCallback* observer, JXStreamFunc function);
int VAZavuSmartDetach(VAZAVUSMART smart, IJXCallback* observer, JXStreamFunc function);
int VAZavuSmartStart(VAZAVUSMART smart);
// Ends the reader (the other arguments are reserved).
int VAZavuSmartStop(VAZAVUSMART smart, int reserved1, int reserved2, int reserved3);
int VAZavuSmartDelete(VAZAVUSMART smart);

// The colour a player draws a kind's boxes in over live pictures (JXPlayerEnableShowSmart).
QColor VAZavuSmartKindColour(int kind);
