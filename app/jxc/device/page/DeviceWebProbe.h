#pragma once

#include <QUrl>

// What a web page's settings file says of the page.
struct WebFlags
{
    bool fetched = false;    // the file was read
    bool freePlugin = false; // "isFreePlugin"
    bool embedded = false;   // "isEmbed"
};

// Reads the file at address (at most two GET requests, timeoutMs each: a redirect is followed once; at most
// 1 MiB of the body is read) and its two flags. The peer is not verified (devices carry self-signed
// certificates, and nothing secret is sent). Blocks in its own event loop: never on the GUI thread.
WebFlags FetchWebFlags(const QUrl& address, int timeoutMs = 5000);
