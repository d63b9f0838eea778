#pragma once

// Result codes of the cloud library (0 is success).
enum JXNetSDKError {
    JXNETSDK_OK = 0,
    JXNETSDK_ERR_PARAM = -1,       // null handle, empty cloud ID, address that does not parse
    JXNETSDK_ERR_TIMEOUT = -2,     // the cloud endpoint did not answer in time
    JXNETSDK_ERR_CONNECT = -5,     // the cloud endpoint cannot be reached
    JXNETSDK_ERR_REFUSED = -6,     // the cloud endpoint refused the request (unknown cloud ID, bad answer)
    JXNETSDK_ERR_NOT_FOUND = -7,   // no such handle
    JXNETSDK_ERR_LISTEN = -8,      // no local port for the tunnel
    JXNETSDK_ERR_CERT_CHANGED = -9, // the endpoint shows another certificate than the one pinned for it
    JXNETSDK_ERR_TLS = -10,         // the TLS handshake failed or the endpoint showed no certificate
};
