#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <QByteArray>

#include <functional>

// One CGI session with a plate camera for one task: opened by the constructor (result 0 or the library's
// code), closed with the object. Device work: only on a worker.
struct PlateCgiSession
{
    explicit PlateCgiSession(const QByteArray& url);
    // At the address findUrl answers (0 or a code); a failed look-up's code becomes the result.
    explicit PlateCgiSession(const std::function<int(QByteArray*)>& findUrl);
    // At the stored device's address (PlateCgiUrl).
    explicit PlateCgiSession(int deviceId);
    ~PlateCgiSession();
    PlateCgiSession(const PlateCgiSession&) = delete;
    PlateCgiSession& operator=(const PlateCgiSession&) = delete;

    JXCGIHANDLE handle = nullptr;
    int result = 0;
};

// The stored device's CGI address: 0, the store's code, or ZOZ_ERR_ARGUMENT (no server, no device id, no
// address).
int PlateCgiUrl(int deviceId, QByteArray* url);
