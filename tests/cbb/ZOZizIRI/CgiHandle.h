#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <QString>

// A CGI session on an address, deleted at the end of the scope; result is what creating it answered.
struct CgiHandle
{
    explicit CgiHandle(const QString& url) { result = JXCGIConfigCreate(&handle, url.toUtf8().constData()); }
    ~CgiHandle() { JXCGIConfigDelete(handle); }
    CgiHandle(const CgiHandle&) = delete;
    CgiHandle& operator=(const CgiHandle&) = delete;

    JXCGIHANDLE handle = nullptr;
    int result = 0;
};
