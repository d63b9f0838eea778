#pragma once

#include "VAZavu/JXDownload.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>

class CJXFileDesc;
class CJXFileDescList;
class CPacket;

// Downloads of record files and stored pictures from devices (files found by JXMediaSearch). The handle is
// a download handle: JXDownloadSetKey, JXDownloadStart, JXDownloadStop, JXDownloadClose,
// JXDownloadAttachStream and JXDownloadGetFilePath act on it. Observers get 2104 or 4102 with the code when
// a download fails and 2118 when it is complete.
//
// Record files: locator "filew://local/type=rec&format=mp4|avi|dav&pathname=FOLDER[&filename=NAME]" writes
// one file per record file, named after it (NAME for a single file); with "&merge=true" (a clip) all of them
// become one file NAME. Each file's times bound what is fetched. "dav" files are MPEG-TS with the suffix
// kept. Pictures: "filew://local/type=pic&format=jpg&pathname=FOLDER" writes each picture under its own name.
// A file appears under its final name only once it is complete; an existing file is never replaced (the
// name then gets "(1)", "(2)" ... before its suffix); a stopped or failed download leaves nothing of the file
// it was writing. The list is copied.
int JXDownloadOpenFile(JXDOWNLOAD* download, const char* locator, const CJXFileDescList* files);
// One picture into memory: when the download is done (status bit 0x20), *picture holds it with one
// reference for the caller, who releases it. *picture must stay valid until then.
int JXDownloadOpenPicture(JXDOWNLOAD* download, CPacket** picture, const CJXFileDesc* desc);
// status: JXDownloadStatusBits; error: 0, or the code that ended the download; position: percent done.
int JXDownloadGetProgress(JXDOWNLOAD download, int* status, int* error, int64_t* position);
// flags: JXDownloadStatusBits; status: 0, or the (negative) code of a failure; percent; bytes received.
int JXDownloadGetProgressEx(JXDOWNLOAD download, int* flags, int* status, int* percent, int64_t* bytes);
// Bits per second since the start.
int JXDownloadGetBitrate(JXDOWNLOAD download, uint64_t* bitsPerSecond);
// Every file written so far, in order; of a local recording (JXDownloadOpenLive) too.
int JXDownloadGetFilePaths(JXDOWNLOAD download, QStringList* paths);
// Removes the unfinished files that downloads ended with the program (killed, crashed) left in folder:
// hidden files named "." + name + "." + 32 hex digits + ".part", as downloads make them. Nothing else in
// the folder is touched, nor a part written at or after before (a download of this run). Answers how many
// went. Any thread.
int JXDownloadRemoveStaleParts(const QString& folder, const QDateTime& before);
