#pragma once

#include <cstdint>

class CJXFileDescList;
class IFSSearchEvtParam;
class IJXEventList;
class IJXFSSearchParam;

// Searches of recordings and stored pictures on a device. The address is the device's
// ("tovi://user:pwd@host:port", "/tls=1" for TLS); the access keys are accepted for the callers and not
// needed by this protocol. Every call blocks (a CGI exchange per page of answers) and answers 0 or a
// negative code of VAZavuError.h.
struct JXMediaSearchHandle;
using JXMEDIASEARCH = JXMediaSearchHandle*;

// Found files beyond this many are left out of one search.
constexpr int kJXMediaSearchMaxFiles = 20000;

// Appends the files that match the parameter (media type 1 records, 2 pictures; its stream type's channel
// mask; record kinds; period) to list in time order. Each file's address is
// "tovi://host:port/mode=file&type=rec&filename=NAME/authen=USER&PASSWORD" ("type=pic" for pictures), user
// and password percent-encoded; nowhere else do they appear. VAZAVU_ERR_NO_RECORD when nothing matched,
// VAZAVU_ERR_UNSUPPORTED for an address of another kind (record servers are not spoken yet).
int JXMediaSearch(const char* url, const IJXFSSearchParam* param, CJXFileDescList* list, int flags,
                  const char* key1, const char* key2);

// A search kept for a later question: which days of a month have recordings.
int JXMediaSearchCreate(JXMEDIASEARCH* search, const char* url, const IJXFSSearchParam* param, int flags,
                        int reserved);
// Days of the month of the parameter's start time with recordings of its first channel and stream type:
// day 1 at bit 0.
int JXMediaSearchAVDays(JXMEDIASEARCH search, uint32_t* mask);
int JXMediaSearchDelete(JXMEDIASEARCH search);

// Appends the events of the parameter's source channels and period that match its event mask (or its smart
// event code, 32-50) to list, in time order. 0 also when none matched.
int JXEventSearch(const char* url, const IFSSearchEvtParam* param, IJXEventList* list, int flags,
                  const char* key1, const char* key2);
