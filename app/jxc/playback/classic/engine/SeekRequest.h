#pragma once

#include "JXBase/CJXTime.h"

// One queued seek of a window (all: the synchronous task and every window).
struct SeekRequest
{
    int window = 0;
    CJXTime target;
    bool all = false;
    CJXTime queuedAt;
};
