#pragma once

#include "cell/playback/CellPlaybackParam.h"

// One channel's play request of the playback page's search; the record and picture grids take lists of it
// under their own name for it.
using PlaybackRequest = CellPlaybackParam;
