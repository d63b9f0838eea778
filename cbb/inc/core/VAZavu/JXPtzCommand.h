#pragma once

// PTZ command numbers of JXDevicePTZControl and what their parameters carry. Moves run until the same
// command is sent again with the stop flag.
enum JXPtzCommand : int {
    JXPTZ_UP = 0, // moves: speed in the second parameter (the larger of the first two is taken)
    JXPTZ_DOWN = 1,
    JXPTZ_LEFT = 2,
    JXPTZ_RIGHT = 3,
    JXPTZ_ZOOM_IN = 4,
    JXPTZ_ZOOM_OUT = 5,
    JXPTZ_FOCUS_NEAR = 6,
    JXPTZ_FOCUS_FAR = 7,
    JXPTZ_IRIS_OPEN = 8,
    JXPTZ_IRIS_CLOSE = 9,
    JXPTZ_GOTO_PRESET = 10, // preset number in the second parameter
    JXPTZ_TOUR = 13,        // tour number in the first parameter, JXPTZ_TOUR_START or _STOP in the third
    JXPTZ_AF_RESET = 16,
    JXPTZ_LEFT_UP = 32, // diagonals: pan speed first, tilt speed second
    JXPTZ_RIGHT_UP = 33,
    JXPTZ_LEFT_DOWN = 34,
    JXPTZ_RIGHT_DOWN = 35,
    JXPTZ_HSCAN_START = 39, // endless pan at the speed of the first parameter
    JXPTZ_HSCAN_STOP = 40,
    JXPTZ_LINESCAN_LEFT = 41, // the line scan (number in the first parameter) takes the pan as a border
    JXPTZ_LINESCAN_RIGHT = 42,
    JXPTZ_LINESCAN_START = 43,
    JXPTZ_LINESCAN_STOP = 44,
    JXPTZ_PATROL_RECORD_START = 45, // patrol number in the first parameter
    JXPTZ_PATROL_RECORD_STOP = 46,
    JXPTZ_PATROL_START = 47,
    JXPTZ_PATROL_STOP = 48,
    JXPTZ_NONE = 51, // answered without reaching the device
    JXPTZ_LIGHT = 66,
    JXPTZ_AUTO_FOCUS = 69,
};

constexpr int kJXPtzTourStart = 76;
constexpr int kJXPtzTourStop = 96;
// The value an IoT device's pass-through block carries for a stop.
constexpr int kJXPtzTransparentStop = 4;
