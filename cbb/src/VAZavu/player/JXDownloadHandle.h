#pragma once

#include "CJXLiveRecorder.h"

#include "VAZavu/JXDownload.h"

#include <memory>

class CJXFileDownload;

// One download handle: a local recording of a live stream, or a download of record files or pictures.
struct JXDownloadHandle
{
    JXDownloadHandle();
    ~JXDownloadHandle();

    CJXLiveRecorder recorder;
    std::unique_ptr<CJXFileDownload> file; // set when opened on files or a picture
};

// Registers a handle made elsewhere in the live set; JXDownloadClose deletes it.
void JXDownloadRegister(JXDOWNLOAD download);
bool JXDownloadIsKnown(JXDOWNLOAD download);
