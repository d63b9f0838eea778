#pragma once

#include "ZOZizIRI/CgiClient.h"

#include <QByteArray>

// What a CGI handle holds: the client and the reason of its last failure.
struct JXCGIContext
{
    CgiClient client;
    QByteArray lastError;

    int Call(const char* command, const CgiNode* content, CgiAnswer& answer);
    int Call(const char* command, const CgiNode* content, CgiAnswer& answer, int timeoutMs);
};
