#pragma once

#include <cstdint>

// Monotonic milliseconds used by every time-out of the library. Tests replace the source so that
// time-based behaviour can be driven without sleeping.
using JXTickSource = int64_t (*)();

int64_t JXGetTickMS();
// Replaces the process-wide tick source; null restores the steady clock.
void JXSetTickSource(JXTickSource source);

// Wall-clock milliseconds since the epoch, for times that must outlive the process (stored waits).
// Tests replace the source the same way.
int64_t JXGetWallMS();
void JXSetWallSource(JXTickSource source);

// Blocks the calling thread for at least the given milliseconds (real time, never the replaced source).
void JXSleepMS(int64_t ms);
