#pragma once

#include <cstdint>

// The face search library: searches of the faces a device captured (by time and channels, by attributes,
// by sample pictures) and reads of the device's face databases, over the device's CGI (commands
// "facesearch.*", docs/device-protocol.md). Every call answers 0 or a negative JXNetSDKError code.
//
// A search runs on the library's own thread: the attached callback gets every found face as a record
// (event kJXFaceSearchRecord, kind kJXFaceKindAttr or kJXFaceKindPicture; the record and its picture bytes
// are valid during the call only) and then the end (event kJXFaceSearchEnd, also after a failure). After
// JXFaceSearchDetach returns the callback is not called again for that user pointer.

struct JXFaceSearchHandle;
using JXFACESEARCH = JXFaceSearchHandle*;
using JXFaceSearchCallback = int (*)(void* user, intptr_t reserved, int32_t event, int32_t kind,
                                     const void* record);

constexpr int32_t kJXFaceSearchRecord = 0;
constexpr int32_t kJXFaceSearchEnd = 1;
constexpr int32_t kJXFaceKindAttr = 0;
constexpr int32_t kJXFaceKindPicture = 1;
constexpr int kJXFaceSampleSlots = 5;
// Faces fetched per page of a search's answers.
constexpr int kJXFaceSearchPage = 50;
// Faces a search delivers at most: the asked maximum (maxCount) and the device's own total, never more
// than this, whatever the device claims or sends.
constexpr int kJXFaceSearchMaxResults = 1024;

// A device-local time, field by field (32 bytes).
struct FaceSearchTime
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t reserved1;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t reserved2;
};
static_assert(sizeof(FaceSearchTime) == 32, "face search time layout");

// A search by attributes (104 bytes; zeroed before it is filled).
struct FaceAttrCondition
{
    uint64_t channelMask; // bit n-1 for channel n
    FaceSearchTime begin;
    FaceSearchTime end;
    int32_t gender;   // 0 all, 1 male, 2 female
    int32_t ageRange; // 0 all, 1-12
    int32_t glasses;  // 0 all, 1 wearing, 2 not wearing
    int32_t maxCount;
    int32_t maxCount2;
    int32_t maxCount3;
    uint8_t reserved[8];
};
static_assert(sizeof(FaceAttrCondition) == 104, "face attribute condition layout");

struct FaceSampleSlot
{
    uint8_t* data;
    uint32_t size;
    uint32_t reserved;
};
static_assert(sizeof(FaceSampleSlot) == 16, "face sample slot layout");

// A search by sample pictures, or by time alone (192 bytes; zeroed before it is filled). The library has
// taken what it needs of the sample bytes when JXFaceSearchPictureExt returns.
struct FacePictureCondition
{
    FaceSampleSlot samples[kJXFaceSampleSlots];
    uint64_t channelMask;
    FaceSearchTime begin;
    FaceSearchTime end;
    int32_t bySample; // 1 by sample pictures, else 0
    float similarity; // threshold in percent, 0-100
    int32_t source;   // 1 a face database of the device, 2 local files
    int32_t reserved;
    int32_t maxCount;
    int32_t maxCount2;
    uint8_t reserved2[16];
};
static_assert(sizeof(FacePictureCondition) == 192, "face picture condition layout");

// A face found by attributes (88 bytes).
struct FaceAttrResult
{
    uint8_t* picture; // JPEG
    uint32_t pictureSize;
    uint32_t reserved;
    int32_t channel; // from 0
    char name[32];   // zero-terminated UTF-8 (a full field may lack the terminator)
    FaceSearchTime time;
    uint8_t valid;   // attributes valid when non-zero
    uint8_t gender;  // 1 male, 2 female
    uint8_t age;     // years
    uint8_t glasses; // 1 wearing, 2 not wearing
};
static_assert(sizeof(FaceAttrResult) == 88, "face attribute result layout");

// A face found by sample pictures or by time (88 bytes).
struct FacePictureResult
{
    uint8_t* picture;
    uint32_t pictureSize;
    uint32_t reserved;
    uint16_t similarity; // hundredths of a percent
    uint16_t sampleIndex;
    int32_t channel; // from 0
    char name[32];
    FaceSearchTime time;
};
static_assert(sizeof(FacePictureResult) == 88, "face picture result layout");

// The device's face databases (164 bytes): a count and the first four.
struct FaceSearchDatabaseList
{
    uint32_t count;
    struct Entry
    {
        int32_t id;
        char name[36];
    } entries[4];
};
static_assert(sizeof(FaceSearchDatabaseList) == 164, "face database list layout");

// A picture of a face database (256 bytes): its id and the text shown with it.
struct FaceSearchDatabasePicture
{
    uint8_t reserved[4];
    int32_t id;
    uint8_t reserved2[3];
    char text[245];
};
static_assert(sizeof(FaceSearchDatabasePicture) == 256, "face database picture layout");

// What pictures of a database are listed (260 bytes): all, or those whose name holds name.
struct FaceSearchDatabaseCondition
{
    char name[64];
    uint8_t reserved[196];
};
static_assert(sizeof(FaceSearchDatabaseCondition) == 260, "face database condition layout");

// A picture to store: its encoded bytes (JPEG) and their length.
struct FaceSearchPicture
{
    const uint8_t* bytes;
    uint32_t length;
};

// The person stored with a face picture (256 bytes, zeroed before it is filled; texts UTF-8,
// zero-terminated).
struct FaceSearchPersonRecord
{
    uint8_t reserved[8];
    uint8_t gender; // 0 unknown, 1 male, 2 female
    uint8_t idType; // 0 unknown, 1 officer's card, 2 ID card, 3 passport, 4 other
    uint8_t reserved2;
    char name[64];
    char contact[32];
    char province[32];
    char city[32];
    char idNumber[33];
    int32_t birthYear;
    int32_t birthMonth;
    int32_t birthDay;
    uint8_t reserved3[40];
};
static_assert(sizeof(FaceSearchPersonRecord) == 256, "face person record layout");

// url: the device's CGI address ("http(s)://user:password@host:port/wmkcgi/"). Nothing is sent yet.
int JXFaceSearchCreate(JXFACESEARCH* handle, const char* url);
int JXFaceSearchAttach(JXFACESEARCH handle, void* user, JXFaceSearchCallback callback);
int JXFaceSearchDetach(JXFACESEARCH handle, void* user, JXFaceSearchCallback callback);
// Start a search (ending one still running); its answers come through the callback.
int JXFaceSearchPictureAttr(JXFACESEARCH handle, const FaceAttrCondition* condition);
int JXFaceSearchPictureExt(JXFACESEARCH handle, const FacePictureCondition* condition);
// Ends a running search and frees the handle; no callback runs after it returns.
int JXFaceSearchDelete(JXFACESEARCH handle);

// Blocking reads of the device's face databases (never on the GUI thread of a busy program).
int JXFaceSearchDatabaseSearch(JXFACESEARCH handle, FaceSearchDatabaseList* list);
// The pictures of the databases in mask (bit n: database n); *list is allocated with malloc (the caller
// frees it), null when none.
int JXFaceSearchDatabasePictureListSearch(JXFACESEARCH handle, uint32_t mask,
                                          const FaceSearchDatabaseCondition* condition,
                                          FaceSearchDatabasePicture** list, int* count);
// The whole stored picture; *bytes is allocated with malloc (the caller frees it).
int JXFaceSearchDatabaseGetPicture(JXFACESEARCH handle, int32_t pictureId, uint8_t** bytes, uint32_t* size);
// Blocking writes: a new face database of that UTF-8 name, and a face picture with its person into the
// database of that id. reserved is 0.
int JXFaceSearchDatabaseAdd(JXFACESEARCH handle, const char* name, int32_t reserved);
int JXFaceSearchFacePictureAdd(JXFACESEARCH handle, const FaceSearchPicture* picture, int32_t database,
                               const FaceSearchPersonRecord* person, int32_t reserved);
