#pragma once

#include "JXSRecord/JXSRecordTypes.h"

#include <cstdint>

class CJXFileDesc;
class IJXFSSearchParam;
class IJXRef;
class IVMSList;

// The record-server library. Every call takes the record server's address as the client library gives it
// ("vmsr://user:pwd@host:port/", "/tls=1" for TLS; user and password percent-encoded) and a time-out in
// ms; it blocks the caller up to the time-out. Answers 0, or a negative code of ZOZizIRIError.h. A list
// call hands a new list back through its out-parameter (the caller releases it), or none on failure.
constexpr int kJXSRTimeoutMs = 5000;

int JXSRGetDiskInfo(const char* url, int reserved, IVMSList** list, int timeoutMs);
int JXSRGetChanInfo(const char* url, int reserved, IVMSList** list, int timeoutMs);
int JXSRGetCUIDInfo(const char* url, int reserved, IVMSList** list, int timeoutMs);
// Puts the blocks of one disk (by its number) into the given list.
int JXSRGetBlockInfo(const char* url, uint32_t disk, int reserved, IVMSList* list, int timeoutMs);
// Every file the search finds (the library pages through the server's answers).
int JXSRGetFileInfo(const char* url, const IJXFSSearchParam* param, IVMSList** list, int timeoutMs);
// Formats the disk whose number is the request's identifier; the reply is an empty record.
int JXSRFormatDisk(const char* url, IJXRDiskFormat* format, IJXRef** reply, int timeoutMs);
// Gives the record server the whole list of channels to record: the channel record settings
// (IVMSDataCHNRec) that name it. An empty list stops every recording.
int JXSRSyncChannels(const char* url, IVMSList* settings, int timeoutMs);
// A found file as a file record: its info with the begin and end as packed times and their ms, its length
// when the info has no size, its name and address. -1 for a null argument, else 0.
int JXSRFileDesc2JXRFileInfo(const CJXFileDesc* file, IJXRFileInfoAV* info);
