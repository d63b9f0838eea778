#pragma once

#include "VAZavu/JXPlayer.h"

#include <QString>

#include <cstdint>

// Local recording of a live stream into files that common players read: the packets are copied
// without re-encoding into MP4 ("mp4"), AVI ("avi") or MPEG-TS ("dav"). Every call answers 0 or a
// negative JXPlayerError code; observers get the player's stream messages.

struct JXDownloadHandle;
using JXDOWNLOAD = JXDownloadHandle*;

// Bits of the progress status.
enum JXDownloadStatusBits : int {
    JXDOWNLOAD_STATUS_RUNNING = 0x01,
    JXDOWNLOAD_STATUS_WRITING = 0x02, // a file is open and growing
    JXDOWNLOAD_STATUS_DONE = 0x20,
    JXDOWNLOAD_STATUS_FAILED = 0x40,
};

// locator: "filew://local/type=rec&format=mp4|avi|dav[&time=<seconds per file>]&pathname=<folder>
// &filename=<name>"; url: the live address.
int JXDownloadOpenLive(JXDOWNLOAD* download, const char* locator, const char* url);
int JXDownloadSetKey(JXDOWNLOAD download, const char* key1, const char* key2, const char* key3);
int JXDownloadStart(JXDOWNLOAD download);
// Ends the recording and closes the file properly.
int JXDownloadStop(JXDOWNLOAD download);
int JXDownloadClose(JXDOWNLOAD download);
int JXDownloadAttachStream(JXDOWNLOAD download, IJXCallback* observer, JXStreamFunc function);
int JXDownloadDetachStream(JXDOWNLOAD download, IJXCallback* observer, JXStreamFunc function);
// status: JXDownloadStatusBits; value: bytes written so far, or the error code when failed.
int JXDownloadGetProgress(JXDOWNLOAD download, int* status, int64_t* value);
// The file being written (the first one of a recording split into several).
int JXDownloadGetFilePath(JXDOWNLOAD download, QString* path);
