#pragma once

#include "VAZavu/JXPlayer.h"

// Two-way talk with a device or one of its channels: "tovi://user:pwd@host:port/mode=talk&idc=N"
// (N = 0: the device itself). The PC's microphone goes to the device and the device's audio to the PC's
// speaker (G.711 mu-law on the wire) through the audio devices of JXAudioDevice.h; each talk runs on
// its own thread. The audio devices are opened only once the device accepted the talk and are closed
// when it ends.
//
// Observers get OnSignal(2104, 0, CJXMsg, null) with the code as the message's error code and the talk
// address (without credentials) as its first parameter when a running talk is lost.

// Blocks until the device answered (at most kJXTalkOpenTimeoutMs). 0, or: -4 bad address, -5 no
// connection, -29 log-in refused, -10 no talk on that channel, -27 the device or this PC already talks on
// it, -65 no microphone or speaker, other VAZavuError codes.
int JXTalkStart(const char* url, const char* key1, const char* key2, const char* key3);
// 0 when a talk on url ran (also when it was lost meanwhile), -9 when none did.
int JXTalkStop(const char* url);
// Whether a talk on url runs and has not been lost.
bool JXTalkIsRunning(const char* url);
// Tells the observers that a talk on url could not start (2104 with the code and the address without
// credentials), for callers that start talks in the background and learn the outcome from the observers.
void JXTalkNotifyStartFailed(const char* url, int code);
int JXTalkAttach(IJXCallback* observer, JXStreamFunc function);
int JXTalkDetach(IJXCallback* observer, JXStreamFunc function);

constexpr int kJXTalkOpenTimeoutMs = 5000;
