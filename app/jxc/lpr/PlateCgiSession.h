#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <QByteArray>

// One CGI session with a plate camera for one task: opened by the constructor (result 0 or the library's
// code), closed with the object. Device work: only on a worker.
struct PlateCgiSession
{
    explicit PlateCgiSession(const QByteArray& url);
    ~PlateCgiSession();
    PlateCgiSession(const PlateCgiSession&) = delete;
    PlateCgiSession& operator=(const PlateCgiSession&) = delete;

    JXCGIHANDLE handle = nullptr;
    int result = 0;
};

// The stored device's CGI address: 0, the store's code, or ZOZ_ERR_ARGUMENT (no server, no device id, no
// address).
int PlateCgiUrl(int deviceId, QByteArray* url);
