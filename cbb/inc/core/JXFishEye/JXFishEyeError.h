#pragma once

// Result codes of the fisheye dewarper (0 is success).
enum JXFishEyeError {
    JXFE_OK = 0,
    JXFE_ERR_FAILED = -1,   // nothing to do it with (no picture to save, no views to join)
    JXFE_ERR_ARGUMENT = -4, // a view, picture index, size or value outside its range
    JXFE_ERR_NO_FRAME = -9, // no source picture has arrived yet
    JXFE_ERR_UNSUPPORTED = -10,
    JXFE_ERR_WRITE = -13, // a picture file could not be written
};
