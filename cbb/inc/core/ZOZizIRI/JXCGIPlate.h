#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <cstdint>

// The records the plate pages exchange with the device CGI library, laid out byte for byte (integers 32-bit
// little-endian; texts UTF-8, zero-filled: JXCGIFields.h reads and writes them). The callers allocate
// them (the large ones on the heap) and zero them before a request is written and before a call that fills
// an answer. docs/device-protocol.md gives the commands these calls send.

constexpr int kPlateLibMax = 16;         // libraries in one answer
constexpr int kPlateMax = 20000;         // plates of a library, entries of an add or delete
constexpr int kPlateInfoMax = 512;       // records of a pass or alarm search
constexpr int kPlateInfoWantedMax = 500; // records a search may ask for
constexpr int kMonitorTaskMax = 5;       // monitor tasks of a channel
constexpr int kPlateQueryTimeoutMs = 30000;
constexpr int kPlateInfoTimeoutMs = 600000;

// Operations of JXCGIOptPlateLib.
enum PlateLibOperation { kPlateLibList = 0, kPlateLibAdd = 1, kPlateLibDelete = 2, kPlateLibModify = 3 };
// Results of a library rename.
constexpr int kPlateLibNameTooLong = -1000;
constexpr int kPlateLibNameUsed = -2000;

// Result codes of a refused plate entry.
enum PlateEntryCode {
    kPlateNoNumber = -1,
    kPlateBadPeriod = -2,
    kPlateExists = -10,
    kPlateSpecialCharacters = -11,
    kPlateBadPeriod2 = -13,
    kPlateLibraryFull = -14,
};

struct PlateLibRequest
{
    int32_t operation; // PlateLibOperation
    int32_t id;        // delete, modify
    int32_t reserved;
    char enabled[8]; // "true" / "false" when a modify changes the enabled state, else zero
    char name[32];   // add, rename
};
static_assert(sizeof(PlateLibRequest) == 52, "plate library request layout");

struct PlateLibEntry
{
    int32_t reserved;
    int32_t id;
    int32_t plates; // plates in the library
    char enabled[8];
    char name[32];
};
static_assert(sizeof(PlateLibEntry) == 52, "plate library entry layout");

struct PlateLibResult
{
    int32_t count; // at most kPlateLibMax
    PlateLibEntry entries[kPlateLibMax];
};
static_assert(sizeof(PlateLibResult) == 836, "plate library result layout");

// One plate as the plate calls exchange it.
struct PlateEntry
{
    int32_t key;       // the device's identifier of the plate, 0 when adding
    int32_t sequence;  // position within the request or answer; requests count from 1
    char timeLimit[8]; // "true" / "false"; with "false" both times are zero
    char status[16];   // "active", "expired", else to be activated; written by the device only
    char begin[24];    // "yyyy-MM-dd hh:mm:ss"
    char end[24];
    char number[24];
    char owner[36];
};
static_assert(sizeof(PlateEntry) == 140, "plate entry layout");

struct PlateQueryRequest
{
    int32_t library;
    char reserved[24];
};
static_assert(sizeof(PlateQueryRequest) == 28, "plate query request layout");

struct PlateQueryResult
{
    int32_t count;
    PlateEntry entries[kPlateMax];
};
static_assert(sizeof(PlateQueryResult) == 2800004, "plate query result layout");

struct PlateAddRequest
{
    int32_t library;
    int32_t count;
    int32_t reserved;
    PlateEntry entries[kPlateMax];
};
static_assert(sizeof(PlateAddRequest) == 2800012, "plate add request layout");

struct PlateAddFailure
{
    int32_t sequence; // of the refused entry
    int32_t code;     // PlateEntryCode or another device code
    char reserved[36];
};
static_assert(sizeof(PlateAddFailure) == 44, "plate add failure layout");

struct PlateAddResult
{
    int32_t reserved;
    int32_t failed; // refused entries
    PlateAddFailure failures[kPlateMax];
};
static_assert(sizeof(PlateAddResult) == 880008, "plate add result layout");

struct PlateDeleteItem
{
    int32_t key;
    int32_t sequence; // 1 to n
    char number[24];
};
static_assert(sizeof(PlateDeleteItem) == 32, "plate delete item layout");

struct PlateDeleteRequest
{
    int32_t library;
    int32_t count; // items
    int32_t reserved;
    int32_t key;     // one plate to delete, else 0
    char expired[8]; // "true": every expired plate of the library (then no items)
    PlateDeleteItem items[kPlateMax];
};
static_assert(sizeof(PlateDeleteRequest) == 640024, "plate delete request layout");

struct PlateUpdateRequest
{
    int32_t key;
    int32_t library;
    int32_t reserved;
    char oldNumber[24]; // the plate number before the edit
    PlateEntry entry;   // the edited values: the plate's key, sequence 1
};
static_assert(sizeof(PlateUpdateRequest) == 176, "plate update request layout");

// A search of the pass or alarm records of a channel.
struct PlateInfoRequest
{
    int32_t wanted;  // 1 to kPlateInfoWantedMax
    int32_t channel; // channel index
    char begin[20];  // "yyyyMMddThhmmssZ", local time
    char end[20];
    char number[32];   // plate text to match, empty: any
    char listType[32]; // "All", "Allowlist" or "Blocklist"
};
static_assert(sizeof(PlateInfoRequest) == 112, "plate record search layout");

// One found record. The bytes before the time are the device's and go back unchanged with
// JXCGIGetPlatePic.
struct PlateInfoItem
{
    int32_t record;  // the device's number of the record
    int32_t channel; // channel index
    char device[64];
    char time[20];   // capture time "yyyyMMddThhmmssZ"
    char number[32]; // plate number
    char text[16];   // the list the plate was on ("Allowlist", "Blocklist"; empty: none)
};
static_assert(sizeof(PlateInfoItem) == 140, "plate record item layout");

struct PlateInfoResult
{
    int32_t count;
    char reserved[24];
    PlateInfoItem items[kPlateInfoMax];
};
static_assert(sizeof(PlateInfoResult) == 71708, "plate record search result layout");

// The pictures of a range of found records: slot j of each array holds the picture of record j of the
// search result (first to first + count - 1; the other slots stay null) as the zero-terminated Base64 text
// of a JPEG, allocated by the library (null: none). Release them with JXCGIFreePlatePictures.
struct PlatePictureSet
{
    int32_t count; // records wanted
    int32_t first; // index in the search result of the first of them
    char* scene[kPlateInfoMax];
    char* vehicle[kPlateInfoMax];
    char* plate[kPlateInfoMax];
};
static_assert(sizeof(PlatePictureSet) == 12296, "plate picture set layout");

// Operations of JXCGIOptMonitorTask.
enum MonitorTaskOperation { kMonitorTaskList = 0, kMonitorTaskSet = 3 };

struct MonitorTaskRequest
{
    int32_t channel;   // from 1
    int32_t operation; // MonitorTaskOperation
    int32_t task;
    char enabled[8];
    char libraries[512]; // names of the linked libraries joined with ","
};
static_assert(sizeof(MonitorTaskRequest) == 532, "monitor task request layout");

struct MonitorTaskItem
{
    int32_t task;
    char enabled[8];
    char libraries[512];
};
static_assert(sizeof(MonitorTaskItem) == 524, "monitor task item layout");

struct MonitorTaskResult
{
    int32_t count; // at most kMonitorTaskMax
    MonitorTaskItem items[kMonitorTaskMax];
};
static_assert(sizeof(MonitorTaskResult) == 2624, "monitor task result layout");

// Every call answers 0 or a negative code (ZOZizIRIError.h, or the device's). A count the device answers
// beyond a record's room is cut to the room; a text beyond its field is cut to it.

// Lists (the result filled), adds, deletes or modifies plate libraries.
int JXCGIOptPlateLib(JXCGIHANDLE handle, const PlateLibRequest* request, PlateLibResult* result);
// The plates of one library.
int JXCGIGetPlate(JXCGIHANDLE handle, const PlateQueryRequest* request, PlateQueryResult* result,
                  int timeoutMs = kPlateQueryTimeoutMs);
// 0 when the request went through; the entries the device refused are listed in the result.
int JXCGIAddPlate(JXCGIHANDLE handle, const PlateAddRequest* request, PlateAddResult* result,
                  int timeoutMs = kPlateQueryTimeoutMs);
int JXCGIDelPlate(JXCGIHANDLE handle, const PlateDeleteRequest* request,
                  int timeoutMs = kPlateQueryTimeoutMs);
int JXCGIUptPlate(JXCGIHANDLE handle, const PlateUpdateRequest* request,
                  int timeoutMs = kPlateQueryTimeoutMs);
// Searches the pass or alarm records of a channel.
int JXCGIGetPlateInfo(JXCGIHANDLE handle, const PlateInfoRequest* request, PlateInfoResult* result,
                      int timeoutMs = kPlateInfoTimeoutMs);
// Fills the picture slots of the records the set names, from the unchanged result of the last search.
// Pictures the set still holds are released first.
int JXCGIGetPlatePic(JXCGIHANDLE handle, const PlateInfoResult* result, PlatePictureSet* pictures);
// Releases every picture of the set and empties its slots.
void JXCGIFreePlatePictures(PlatePictureSet* pictures);
// Lists or sets the monitor tasks of a channel.
int JXCGIOptMonitorTask(JXCGIHANDLE handle, const MonitorTaskRequest* request, MonitorTaskResult* result);
