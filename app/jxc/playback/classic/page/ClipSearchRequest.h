#pragma once

#include "playback/classic/search/SearchObject.h"

#include "JXFSBase/IJXFSSearchParam.h"

#include <QByteArray>

// The search of one clip's recordings: made on the GUI thread from the window's search and its device
// records, carried out on a worker (it reads no records). Addresses and the key carry credentials: never
// logged.
struct ClipSearchRequest
{
    enum Kind { kNone, kDevice, kOnvif, kIot, kRecordServer };

    Kind kind = kNone;
    IJXFSSearchParam param{1};
    QByteArray url;       // the device's, or the record server's, address
    QByteArray accessKey; // the device's
    CgiRecordSource cgi;  // an IoT device's CGI and file addresses
};
