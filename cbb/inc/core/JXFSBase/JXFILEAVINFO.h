#pragma once

#include <cstdint>

// The file information record of a recording (72 bytes), as searches and record servers fill it. Times are
// packed local date-times (RADEVI: bits 0-5 second, 6-11 minute, 12-16 hour, 17-21 day, 22-25 month, 26-31
// year - 2000). Bytes 0-7 and the reserved fields carry what record servers add about the file.
// A file's begin or end: a local date-time packed as RADEVI.
using PackedFileTime = uint32_t;

struct JXFILEAVINFO
{
    uint16_t word0;        // 0
    uint8_t byte2;         // 2
    uint8_t byte3;         // 3
    uint16_t word4;        // 4
    uint8_t byte6;         // 6
    uint8_t byte7;         // 7
    uint8_t kind;          // 8: file kind (2: made by a client from a search answer) or video codec
    uint8_t audioCodec;    // 9
    uint16_t width;        // 10
    uint16_t height;       // 12
    uint16_t reserved14;   // 14
    PackedFileTime begin;  // 16: packed begin
    PackedFileTime end;    // 20: packed end
    uint16_t beginMs;      // 24
    uint16_t endMs;        // 26
    uint32_t size;         // 28: bytes
    uint16_t recordType;   // 32: 0xFFFF a local file
    uint16_t media;        // 34: 1 video, 2 picture
    uint32_t reserved36;   // 36
    uint32_t channel;      // 40: from 1 (0: unknown)
    uint8_t reserved44[6]; // 44
    char cuid[22];         // 50: zero-terminated channel identifier on a record server
};
static_assert(sizeof(JXFILEAVINFO) == 72, "file information record layout");

constexpr uint16_t kJXFileLocalRecordType = 0xFFFF;
constexpr uint8_t kJXFileKindClient = 2;
