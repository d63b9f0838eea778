#pragma once

// Result codes of the player and local recording calls (0 is success). Values that the live cell knows
// by number (-2 time-out, -28 host not found, -29 password, -42 channel stream) keep those numbers.
enum JXPlayerError {
    JXPLAYER_OK = 0,
    JXPLAYER_ERR_FAILED = -1,
    JXPLAYER_ERR_TIMEOUT = -2,
    JXPLAYER_ERR_ARGUMENT = -4,
    JXPLAYER_ERR_CERT_CHANGED = -8, // the device shows another TLS certificate than the one trusted before
    JXPLAYER_ERR_NOT_OPEN = -9,
    JXPLAYER_ERR_UNSUPPORTED = -10,
    JXPLAYER_ERR_TLS = -14,      // the TLS handshake failed
    JXPLAYER_ERR_REDIRECT = -15, // the device answered with a redirect, which is not followed
    JXPLAYER_ERR_HOST = -28,
    JXPLAYER_ERR_PASSWORD = -29,
    JXPLAYER_ERR_STREAM = -42,
    JXPLAYER_ERR_NO_VIDEO = -60,
    JXPLAYER_ERR_CODEC = -61,
    JXPLAYER_ERR_NO_FRAME = -62,
    JXPLAYER_ERR_WRITE = -63,
    JXPLAYER_ERR_STATE = -64,
    JXPLAYER_ERR_NO_AUDIO_DEVICE = -65,
    JXPLAYER_ERR_MEDIA = -66,
    // a stream server of its own (RTSP) refused, dropped, did not know the stream or gave no answer in time:
    // the stream cannot be opened, which tells nothing of the device's other services
    JXPLAYER_ERR_STREAM_NOT_OPENED = -67,
};
