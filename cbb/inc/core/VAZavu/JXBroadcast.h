#pragma once

#include "VAZavu/JXPlayer.h"

// Voice broadcast from the PC's microphone to channels of devices:
// "tovi://user:pwd@host:port/mode=broadcast&chns=1,3&ips=2" (video channels and IP-speaker channels, from 1).
// Each address is one connection on its own thread that sends the microphone (G.711 mu-law) until it is
// stopped; nothing comes back but the device's result.
//
// Observers get OnSignal(6101, 0, CJXMsg, null) once a device answered a start, and again when a running
// broadcast is lost: the message's first parameter is the result text "IPC(code=mask&&code=mask),IPS(...)"
// (mask: the decimal channel bit mask, bit 0 channel 1; code 0 the channel plays) and its address is the
// device's (without credentials). A device that cannot be reached or refuses the connection is reported
// with one of the codes below for every channel of the address.

constexpr uint32_t kJXBroadcastMsgResult = 6101;

enum JXBroadcastCode {
    JXBROADCAST_OK = 0,
    JXBROADCAST_PASSWORD = 1,        // log-in refused
    JXBROADCAST_LOCKED = 4,          // the device locked the user out
    JXBROADCAST_BUSY = 11,           // the channel plays someone else's broadcast or talk
    JXBROADCAST_NO_CONNECTION = 100, // no answer, or the connection was lost
    JXBROADCAST_UNSUPPORTED = 110,   // the device or channel has no broadcast
};

// Returns at once: 0 when the broadcast to url is being opened, -4 for a bad address, -27 when a broadcast
// to url already runs. How it went comes as notification 6101.
int JXBroadcastStart(const char* url, const char* key1, const char* key2, const char* key3);
// 0 when a broadcast to url ran (it ends before the call returns), -9 when none did.
int JXBroadcastStop(const char* url);
// Ends every broadcast. Always 0.
int JXBroadcastStopAll();
// Whether a broadcast to url was started and not stopped (also while opening, and after its device refused
// it or was lost).
bool JXBroadcastIsRunning(const char* url);
int JXBroadcastAttach(IJXCallback* observer, JXStreamFunc function);
int JXBroadcastDetach(IJXCallback* observer, JXStreamFunc function);

constexpr int kJXBroadcastOpenTimeoutMs = 5000;
