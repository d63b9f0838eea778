#pragma once

#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/JXCGIFacePicture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Face databases, their pictures and the face comparison tasks of a device's channels. Every call answers
// 0 or a negative code (ZOZizIRIError.h, or the device's own result).

// Result of JXCGIAddFaceTask when the channel holds as many tasks as the device allows.
constexpr int kJXCGIFaceTaskLimit = -8;
// Largest picture a face database takes.
constexpr int kJXCGIFacePictureMaxBytes = 131072;

// One face database of a device.
struct FaceListInfo
{
    std::string name; // UTF-8
    int32_t id = 0;
    bool dynamic = false;   // the device's dynamic library (at most one)
    int32_t fullPolicy = 0; // when full: 0 overwrite, 1 stop
    bool autoImport = false;
    int32_t maxCount = 0;
    int32_t pictureCount = 0; // the device's count
};

// Modelling states of a face picture.
enum FaceModelState : int32_t {
    kFaceUnmodelled = 0,
    kFaceModelled = 1,
    kFaceModelFailed = 2,
    kFaceUnmodelledToo = 7, // a device's other "not modelled"
};

// One face picture with its person data (480 bytes). Texts are zero-terminated UTF-8, written cut to their
// field size less one byte.
struct FacePictureInfo
{
    int32_t id;
    int32_t modelState;
    int32_t reserved1;
    char birthday[32]; // "yyyy-MM-dd"
    char name[64];
    char gender[4];  // "U", "M", "F"
    char idType[32]; // "IDENT", "DRIVE", "PAST", "OTHER"
    char nationality[64];
    char province[64];
    char city[32];
    char idNumber[128];
    const uint8_t* picture; // JPEG bytes, owned by whoever filled the record
    int32_t pictureSize;
    char resolution[32]; // "640x480"
    int32_t reserved2;
};
static_assert(sizeof(FacePictureInfo) == 480, "face picture record layout");
static_assert(offsetof(FacePictureInfo, picture) == offsetof(FacePictureRecord, jpeg), "face picture bytes");
static_assert(offsetof(FacePictureInfo, resolution) == offsetof(FacePictureRecord, resolution), "resolution");

// Conditions of a picture query; the call fills queryHandle.
struct FacePicQueryCond
{
    int32_t faceListId = 0;
    std::string name;        // empty: any
    int32_t modelState = -1; // -1 any
    std::string idNumber;    // empty: any
    std::string queryHandle;
    uint8_t reserved[8] = {};
};

// One page of an opened query.
struct FacePicPageRequest
{
    std::string queryHandle;
    int32_t first = 0;
    int32_t count = 20;
    int32_t withPictures = 1; // 1: the records carry their picture bytes
};

// The answer to one page. The records' picture pointers point into pictureData and stay valid while the
// result lives and is not changed.
struct FacePicQueryResult
{
    int32_t total = 0;
    std::vector<FacePictureInfo> pictures;
    std::vector<std::string> pictureData;
};

// The device's further settings of a face comparison task. The client never reads them: a task read from
// the device goes back with the values it came with, and a new task starts with all of them zero or empty.
struct FaceTaskPeriod // 28 bytes
{
    int32_t values[7] = {};
};

struct FaceTaskLink // 48 bytes
{
    int32_t value = 0;
    std::string text;
    int32_t extra = 0;
};

struct FaceTaskDeviceBlock // 864 bytes
{
    int32_t value0 = 0;
    int32_t value4 = 0;
    int32_t value8 = 0;
    uint8_t byte12 = 0;
    int32_t value16 = 0;
    int32_t value20 = 0;
    uint8_t byte24 = 0;
    uint8_t byte25 = 0;
    uint8_t byte26 = 0;
    int32_t value28 = 0;
    int32_t value32 = 0;
    int32_t value36 = 0;
    uint8_t byte40 = 0;
    int32_t value44 = 0;
    int32_t value48 = 0;
    int32_t value52 = 0;
    int32_t value56 = 0;
    uint8_t byte60 = 0;
    FaceTaskLink links[16];
    uint8_t byte832 = 0;
    int32_t value836 = 0;
    uint8_t byte840 = 0;
    int32_t value844 = 0;
    int32_t value848 = 0;
    int32_t value852 = 0;
    int32_t value856 = 0;
};

struct FaceTaskEntry // 80 bytes
{
    int32_t value = 0;
    std::string first;
    std::string second;
    int32_t value72 = 0;
    int32_t value76 = 0;
};

constexpr int kFaceTaskPeriods = 42;

// One face comparison task of a channel (2152 bytes).
struct FaceTaskInfo
{
    uint32_t id = 0; // the device's; 0 for a new task
    std::string name;
    int32_t threshold = 0; // 0-100
    int32_t type = 0;      // 0 match, 1 not match, 2 all
    std::string memo;
    bool enabled = false;
    uint32_t faceListMask = 0; // bit n: face database n
    FaceTaskPeriod periods[kFaceTaskPeriods];
    FaceTaskDeviceBlock device;
    std::vector<FaceTaskEntry> entries;
};
static_assert(sizeof(FaceTaskPeriod) == 28, "period layout");
static_assert(sizeof(FaceTaskLink) == 48 && offsetof(FaceTaskLink, extra) == 40, "link layout");
static_assert(offsetof(FaceTaskDeviceBlock, byte60) == 60 && offsetof(FaceTaskDeviceBlock, links) == 64 &&
                  offsetof(FaceTaskDeviceBlock, byte832) == 832 &&
                  offsetof(FaceTaskDeviceBlock, value856) == 856 && sizeof(FaceTaskDeviceBlock) == 864,
              "device block layout");
static_assert(sizeof(FaceTaskEntry) == 80 && offsetof(FaceTaskEntry, value72) == 72, "entry layout");
static_assert(offsetof(FaceTaskInfo, name) == 8 && offsetof(FaceTaskInfo, threshold) == 40 &&
                  offsetof(FaceTaskInfo, memo) == 48 && offsetof(FaceTaskInfo, enabled) == 80 &&
                  offsetof(FaceTaskInfo, faceListMask) == 84 && offsetof(FaceTaskInfo, periods) == 88 &&
                  offsetof(FaceTaskInfo, device) == 1264 && offsetof(FaceTaskInfo, entries) == 2128 &&
                  sizeof(FaceTaskInfo) == 2152,
              "face task record layout");

struct FaceTaskListInfo
{
    int64_t reserved = 0;
    std::vector<FaceTaskInfo> tasks;
};

int JXCGIGetFaceList(JXCGIHANDLE handle, std::vector<FaceListInfo>& lists);
// Fills info.id with the device's new id.
int JXCGIAddFaceList(JXCGIHANDLE handle, FaceListInfo& info);
int JXCGIModifyFaceList(JXCGIHANDLE handle, const FaceListInfo& info);
int JXCGIDelFaceList(JXCGIHANDLE handle, const std::vector<int32_t>& ids);

int JXCGIGetHandleForPictureQuery(JXCGIHANDLE handle, FacePicQueryCond& cond);
int JXCGIQueryPictureByHandle(JXCGIHANDLE handle, const FacePicPageRequest& request,
                              FacePicQueryResult& result);
// Adds one picture (with its bytes) to a face database; fills info.id with the device's id. The record is
// laid out as FacePictureRecord and goes through that record's call.
int JXCGIAddFacePicture(JXCGIHANDLE handle, int faceListId, FacePictureInfo* info);
// Changes the person data of a stored picture (its bytes stay).
int ModifyFacePictureInfo(JXCGIHANDLE handle, int faceListId, const FacePictureInfo* info);
int JXCGIDelFacePicture(JXCGIHANDLE handle, const std::vector<int32_t>& pictureIds);
int JXCGIManualModel(JXCGIHANDLE handle, const std::vector<int32_t>& pictureIds);
int JXCGICopytToForPicture(JXCGIHANDLE handle, const std::string& queryHandle, int sourceListId,
                           const std::vector<int32_t>& targetListIds, const std::vector<int32_t>& pictureIds);

// Channels count from 1, as IVMSDataCHN::GetChnIndex gives them.
int JXCGIGetFaceTask(JXCGIHANDLE handle, int channel, FaceTaskListInfo& list);
int JXCGIAddFaceTask(JXCGIHANDLE handle, int channel, FaceTaskInfo& task);
int JXCGIModifyFaceTask(JXCGIHANDLE handle, int channel, const FaceTaskInfo& task);
int JXCGIDeleteFaceTask(JXCGIHANDLE handle, int channel, std::vector<uint32_t> taskIds);
int JXCGICopyToForTask(JXCGIHANDLE handle, int channel, std::vector<int32_t> targetChannels,
                       std::vector<uint32_t> taskIds);
