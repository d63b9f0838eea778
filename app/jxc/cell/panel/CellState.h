#pragma once

#include <cstdint>

// The flag word of a cell.
enum CellState : uint32_t {
    CELL_STATE_SELECTED = 0x1,   // the panel's selected cell (framed only while the layout has several)
    CELL_STATE_MAXIMIZED = 0x2,  // shown over the whole panel
    CELL_STATE_FULLSCREEN = 0x4, // a parentless full-screen window
    CELL_STATE_HIDDEN = 0x8,     // not on the panel's current page
    CELL_STATE_WORKING = 0x10,   // a stream, file or picture source is open (set by the kinds)
    CELL_STATE_BUSY = 0x20,      // an asynchronous start is pending (set by the kinds)
};
