#pragma once

// Result codes of the user-interface library: 0 success, negative failure.
enum PlimsaResult : int {
    PLIMSA_OK = 0,
    PLIMSA_ERR_PARAM = -1,
    PLIMSA_ERR_FILE = -2,        // file missing, unreadable or unwritable
    PLIMSA_ERR_FORMAT = -3,      // file present but malformed
    PLIMSA_ERR_CRYPTO = -4,      // cipher failure or tampered text
    PLIMSA_ERR_BUSY = -5,        // one task per overlay at a time
    PLIMSA_ERR_NO_SERVER = -6,   // log-in without a server connection
    PLIMSA_ERR_LOGIN = -7,       // wrong user name or password
    PLIMSA_ERR_LOCKED = -8,      // too many failed log-ins, wait
    PLIMSA_ERR_WEAK_PASSWORD = -9,
};
