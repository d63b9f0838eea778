#pragma once

// Results of cell operations and their wrappers: 0 or one of these; any other value is the suite
// library's own code passed through.
enum CellResult : int {
    CELL_OK = 0,
    CELL_ERR_FAILED = -1,       // nothing to act on (no dewarper, no picture to save)
    CELL_ERR_ARGUMENT = -4,     // missing or out-of-range argument
    CELL_ERR_NO_PLAYER = -9,    // no player open (or no dewarper where one is needed)
    CELL_ERR_UNSUPPORTED = -10, // not possible for this video or protocol
    CELL_ERR_NOT_FOUND = -11,   // the search found nothing
    CELL_ERR_SMART = -12,       // the smart stream could not be created
    CELL_ERR_DISK_SPACE = -22,  // not enough free disk space
    CELL_ERR_BUSY = -27,        // audio or talk held by another cell, or a continuous snapshot runs
};
