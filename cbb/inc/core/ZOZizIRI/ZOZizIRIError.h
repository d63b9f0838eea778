#pragma once

// Result codes of the device CGI library (0 is success). Devices send the same numbers in the result
// element of their answers, and the media library's device calls keep them (VAZavuError.h).
enum ZOZizIRIError {
    ZOZ_OK = 0,
    ZOZ_ERR_USER_PASSWORD = -1, // log-in refused, reason not given
    ZOZ_ERR_TIMEOUT = -2,
    ZOZ_ERR_FAILED = -3,
    ZOZ_ERR_ARGUMENT = -4,
    ZOZ_ERR_CONNECT = -5,    // refused, unreachable, or the connection ended before the answer did
    ZOZ_ERR_BAD_ANSWER = -6, // the answer is not a well-formed envelope
    ZOZ_ERR_ANSWER_TOO_LARGE = -7,
    ZOZ_ERR_CERT_CHANGED = -8, // the device shows another TLS certificate than the one trusted before
    ZOZ_ERR_UNSUPPORTED = -10, // the device does not know the command
    ZOZ_ERR_DEVICE = -11,      // the device refused the command's content
    ZOZ_ERR_FIRMWARE = -12,    // the device refused a firmware file
    ZOZ_ERR_TLS = -14,
    ZOZ_ERR_HTTP = -15, // an HTTP status other than 200 without an envelope
    ZOZ_ERR_BUSY = -27,
    ZOZ_ERR_PASSWORD = -29,
    ZOZ_ERR_USER = -30,
    ZOZ_ERR_LOCKED = -32,
    ZOZ_ERR_NOT_ACTIVATED = -35,
};
