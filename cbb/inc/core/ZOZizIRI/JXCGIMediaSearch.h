#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <cstddef>
#include <cstdint>

// The record-file search of a device's CGI in binary records (little-endian, bytes not named are 0).

// The request (92 bytes of fields, padded to 96 by its 8-byte alignment).
struct CgiMediaSearchRequest
{
    uint8_t mediaType = kMediaRecords;    // 0: 1 record files, 2 pictures
    uint8_t recordType = kAllRecordTypes; // 1: 255 every kind; 0 regular, 2 alarm, 1 motion
    uint8_t reserved2[6] = {};
    uint64_t channelMask = 1;             // 8: channels 1-64, bit n-1 for channel n
    uint64_t channelMaskHigh = 0;         // 16: channels 65-128
    uint8_t streamType = kStreamRecorded; // 24: 0 main, 1 sub; 2 the stream the device records
    uint8_t reserved25[3] = {};
    int32_t beginDate[3] = {}; // 28: year, month, day
    int32_t reserved40 = 0;
    int32_t beginTime[3] = {}; // 44: hour, minute, second
    int32_t reserved56 = 0;
    int32_t endDate[3] = {}; // 60
    int32_t reserved72 = 0;
    int32_t endTime[3] = {}; // 76
    int32_t reserved88 = 0;  // the end block ends as the begin block does

    static constexpr uint8_t kMediaRecords = 1;
    static constexpr uint8_t kMediaPictures = 2;
    static constexpr uint8_t kAllRecordTypes = 0xFF;
    static constexpr uint8_t kStreamMain = 0;
    static constexpr uint8_t kStreamSub = 1;
    static constexpr uint8_t kStreamRecorded = 2; // the main stream, which every device records
};
static_assert(offsetof(CgiMediaSearchRequest, endDate) == 60 &&
                  offsetof(CgiMediaSearchRequest, reserved88) == 88 && sizeof(CgiMediaSearchRequest) == 96,
              "CGI media search request layout");

// One found file (328 bytes).
struct CgiMediaSearchResult
{
    uint8_t reserved0[8];
    int32_t beginDate[3]; // 8: year, month, day
    int32_t reserved20;
    int32_t beginTime[3]; // 24: hour, minute, second
    int32_t reserved36;
    int32_t endDate[3]; // 40
    int32_t reserved52;
    int32_t endTime[3]; // 56
    int32_t reserved68;
    uint32_t sizeKiB; // 72
    uint8_t reserved76[8];
    char fileName[80]; // 84: ended by the first zero byte
    uint8_t reserved164[164];
};
static_assert(sizeof(CgiMediaSearchResult) == 328, "CGI media search result layout");

constexpr int kJXCGIMediaSearchMaxFiles = 10000;

// Which information the device keeps apart from its settings (its log-in and search abilities); a device
// that does not answer fails here before a search is sent.
int JXCGIGetDeviceSpecialInfo(JXCGIHANDLE handle);
// The device's record files of the request's channels and period, at most kJXCGIMediaSearchMaxFiles:
// *results a new array of *count records (null when none), freed with JXCGIFreeMediaSearch.
int JXCGIMediaSearch(JXCGIHANDLE handle, const CgiMediaSearchRequest* request, int reserved,
                     CgiMediaSearchResult** results, int* count);
void JXCGIFreeMediaSearch(CgiMediaSearchResult* results);
