#pragma once

// Result codes of the base library: 0 is success, failures are negative.
constexpr int kJXOk = 0;
constexpr int kJXErrParam = -1;    // null or out-of-range argument
constexpr int kJXErrFormat = -2;   // text that does not parse (URL, time, JSON, XML, Base64)
constexpr int kJXErrTimeout = -3;  // nothing arrived in time
constexpr int kJXErrState = -4;    // wrong state (not running, not attached, already attached)
constexpr int kJXErrNotFound = -5; // no such object or node
constexpr int kJXErrIO = -6;       // a file could not be read or written
constexpr int kJXErrCrypto = -7;   // the cipher refused the data (wrong key, bad padding)
constexpr int kJXErrSize = -8;     // output buffer too small or input too large
constexpr int kJXErrConnect = -20;     // refused, host not found, reset or closed before the answer ended
constexpr int kJXErrCertChanged = -21; // the peer shows another certificate than the one trusted before
constexpr int kJXErrTls = -22;         // the TLS handshake failed
