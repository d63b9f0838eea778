#pragma once

#include "JXBase/JXClock.h"

#include <cstdint>

// The server's wall clock read from *kNow while the object lives: the test moves it.
template <int64_t* kNow> struct WallClockFrom
{
    WallClockFrom() { JXSetWallSource(&Read); }
    ~WallClockFrom() { JXSetWallSource(nullptr); }
    WallClockFrom(const WallClockFrom&) = delete;
    WallClockFrom& operator=(const WallClockFrom&) = delete;

    static int64_t Read() { return *kNow; }
};
