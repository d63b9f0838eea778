#pragma once

// Result codes of the media library's device calls (0 is success). The numbers are those the devices send
// (ZOZizIRIError.h) and those the pages turn into notices; the player's own codes (JXPlayerError.h) keep the
// same numbers where the meanings meet.
enum VAZavuError {
    VAZAVU_OK = 0,
    VAZAVU_ERR_USER_PASSWORD = -1, // log-in refused, reason not given
    VAZAVU_ERR_TIMEOUT = -2,
    VAZAVU_ERR_FAILED = -3,
    VAZAVU_ERR_ARGUMENT = -4,   // null handle, unknown address, wrong record kind for the code
    VAZAVU_ERR_CONNECT = -5,    // refused, unreachable, or the connection ended early
    VAZAVU_ERR_BAD_ANSWER = -6, // the device's answer is malformed
    VAZAVU_ERR_ANSWER_TOO_LARGE = -7,
    VAZAVU_ERR_CERT_CHANGED = -8, // the device shows another TLS certificate than the one trusted before
    VAZAVU_ERR_NOT_OPEN = -9,
    VAZAVU_ERR_UNSUPPORTED = -10, // unknown control code, or the device does not know the command
    VAZAVU_ERR_DEVICE = -11,      // the device refused the command's content
    VAZAVU_ERR_FIRMWARE = -12,    // the device refused the firmware file
    VAZAVU_ERR_FILE = -13,        // a local file cannot be read
    VAZAVU_ERR_TLS = -14,
    VAZAVU_ERR_HTTP = -15,
    VAZAVU_ERR_NO_RECORD = -18,
    VAZAVU_ERR_BUSY = -27,
    VAZAVU_ERR_HOST = -28,
    VAZAVU_ERR_PASSWORD = -29,
    VAZAVU_ERR_USER = -30,
    VAZAVU_ERR_RELOGIN = -31,
    VAZAVU_ERR_LOCKED = -32,
    VAZAVU_ERR_BLACKLIST = -33,
    VAZAVU_ERR_HOST_NOT_FOUND = -34,
    VAZAVU_ERR_NOT_ACTIVATED = -35,
    VAZAVU_ERR_CUSTOMER_NUMBER = -36,
    VAZAVU_ERR_CHANNEL_STREAM_INFO = -43,
    VAZAVU_ERR_NO_SHARE_PERMISSION = -45,
    VAZAVU_ERR_OUTSIDE_SHARE_PERIOD = -46,
    VAZAVU_ERR_CAMERA_PASSWORD = -120,
    VAZAVU_ERR_CHANNEL_CONNECTING = -121,
    VAZAVU_ERR_NO_VIDEO_SOURCE = -122,
};
