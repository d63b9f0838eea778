#pragma once

#include "JXBase/CJXString.h"

#include <cstdint>
#include <vector>

// Calls of the device CGI library. Each call opens its exchange with the device, waits at most
// kJXCGITimeoutMs and answers 0 or a negative code of ZOZizIRIError.h. A handle serves one thread at a time.
struct JXCGIContext;
using JXCGIHANDLE = JXCGIContext*;

constexpr int kJXCGITimeoutMs = 5000;
constexpr int kJXCGIQRCodeSize = 1024;
constexpr int kJXCGIExistKeySize = 256;
constexpr int kJXCGIMonthDays = 31;
constexpr int kJXCGIAbilitySize = 128;
constexpr int kJXCGIAbilitySmartSearch = 20; // byte of the ability record: smart events searchable
constexpr int kJXCGIAbilityStitching = 25;   // byte of the ability record: the device offers image stitching
constexpr int kJXCGISmartAreaBytes = 1024;
constexpr int kJXCGISmartDaySeconds = 86400;
// Smart kinds that search across a drawn line and inside a drawn area of four corners; their geometry is
// points, each an x and a y in parts of kJXCGISmartPointScale of the picture's width and height (32-bit
// little-endian integers): the line's two ends, the area's corners in order.
constexpr int kJXCGISmartKindLine = 2;
constexpr int kJXCGISmartKindRegion = 3;
constexpr int kJXCGISmartPointScale = 10000;
constexpr int kJXCGISmartLineBytes = 16;
constexpr int kJXCGISmartRegionBytes = 32;
// The size of the geometry a smart search of that kind hands over.
constexpr int JXCGISmartGeometryBytes(int kind)
{
    return kind == kJXCGISmartKindLine     ? kJXCGISmartLineBytes
           : kind == kJXCGISmartKindRegion ? kJXCGISmartRegionBytes
                                           : kJXCGISmartAreaBytes;
}

// Status of an IoT device (328 bytes, the layout its callers read).
struct JXCGIIOTDeviceStatus
{
    char mac[32];
    char model[32];
    char version[108];
    int32_t totalMB;
    int32_t freeMB;
    char reserved[148];
};
static_assert(sizeof(JXCGIIOTDeviceStatus) == 328, "IoT status record layout");

// Record state of one channel, by channel position (92 bytes).
struct JXCGIRecordStatusEntry
{
    int32_t channel; // from 1
    int32_t state;   // 1 recording, 0 off
    char reserved[84];
};
static_assert(sizeof(JXCGIRecordStatusEntry) == 92, "record status entry layout");

// Record states of a device. The entries belong to the library: free them with JXCGIFreeRecordStatus.
struct JXCGIRecordStatusList
{
    int32_t count;
    int32_t reserved;
    JXCGIRecordStatusEntry* entries;
};
static_assert(sizeof(JXCGIRecordStatusList) == 16, "record status list layout");

// General settings of a device; dateTime is the device clock "yyyy-MM-dd hh:mm:ss".
struct JXCGISystemGeneral
{
    char deviceName[16];
    char dateTime[32];
    int32_t timeZoneMinutes;
    char reserved[76];
};
static_assert(sizeof(JXCGISystemGeneral) == 128, "general settings layout");

// 0 and a handle, or ZOZ_ERR_ARGUMENT (handle null) for an address that is not "http(s)://...". No
// network traffic: the first call finds out whether the device answers.
int JXCGIConfigCreate(JXCGIHANDLE* handle, const char* cgiUrl);
// Closes the session: 0, or ZOZ_ERR_ARGUMENT without effect for a null handle (after a failed create).
int JXCGIConfigDelete(JXCGIHANDLE handle);
// Why the handle's last call failed (empty after a success); valid until the next call.
const char* JXCGIConfigGetLastError(JXCGIHANDLE handle);

// Log-in and device information: the MAC address text.
int JXCGIConfigLogin(JXCGIHANDLE handle, CJXString& mac);
// IoT QR text (a JSON object, Latin-1), zero-terminated within size bytes.
int JXCGIConfigGetIOTQRCode(JXCGIHANDLE handle, char* buffer, int size = kJXCGIQRCodeSize);
// The device's stream access key, zero-terminated within size bytes; empty when the device has none.
int JXCGIConfigGetExistKey(JXCGIHANDLE handle, char* buffer, int size = kJXCGIExistKeySize);
// Arms (mode 0) or disarms (1, 3) the channels listed (null: the whole device) from begin to end
// ("yyyy-MM-dd hh:mm:ss").
int JXCGISetAlmDisarm(JXCGIHANDLE handle, int mode, const char* channels, const char* begin, const char* end);
// The channel list text that a recorder arms and disarms.
int JXCGIGetAlmDisarmNumber(JXCGIHANDLE handle, CJXString& channels);
int JXCGIIOTConfigGetDeviceStatus(JXCGIHANDLE handle, JXCGIIOTDeviceStatus* status);
// Fills a zeroed list; entries are freed with JXCGIFreeRecordStatus (also on a later failure: a list that
// still holds entries is freed first).
int JXCGIGetRecordStatus(JXCGIHANDLE handle, JXCGIRecordStatusList* list);
int JXCGIGetRecordStatus(JXCGIHANDLE handle, std::vector<JXCGIRecordStatusEntry>& entries);
void JXCGIFreeRecordStatus(JXCGIRecordStatusList* list);
int JXCGIGetSystemGeneral(JXCGIHANDLE handle, JXCGISystemGeneral* general);

// Days of a month with recordings of one channel: stream "main", "sub" or "all", channel its number from 1 as
// decimal text. days[d] becomes 1 for each day d (1-31) with recordings, 0 otherwise (days[0] stays 0); the
// array holds kJXCGIMonthDays + 1 bytes.
int JXCGIGetAVDaysInMonth(JXCGIHANDLE handle, int year, int month, const char* stream, const char* channel,
                          uint8_t* days);

// The device's ability record (kJXCGIAbilitySize bytes, zeroed first); byte kJXCGIAbilitySmartSearch is
// non-zero when the device searches smart events by event code.
int JXCGIConfigGetABility(JXCGIHANDLE handle, uint8_t* ability);

// One smart search of a drawn area over a period (80 bytes). Times are year, month, day, 0, hour, minute,
// second, 0; area, when not null, holds JXCGISmartGeometryBytes(kind) bytes: the line or the area's
// corners (above), or for the other kinds the grid of the drawn area: 128 x 64 cells over the picture, one
// bit a cell, row by row, bit (column % 8) of byte row * 16 + column / 8.
struct JXCGISmartSearchRequest
{
    int32_t kind; // 1 any motion, 2 line crossing, 3 area, 9 faces, 10 humans, 11 vehicles, 12 bikes
    int32_t begin[8];
    int32_t end[8];
    int32_t reserved;
    const uint8_t* area;
};
static_assert(sizeof(JXCGISmartSearchRequest) == 80, "smart search request layout");

// Marks in map (kJXCGISmartDaySeconds bytes, one a second from the request's begin) every second in which the
// device found activity of the kind inside the area: the byte becomes 1, others are left as they are.
// channel counts from 0.
int JXCGIConfigSmartSearch(JXCGIHANDLE handle, int channel, const JXCGISmartSearchRequest* request,
                           uint8_t* map);

// Zooms the pan-tilt head of a channel (from 1) onto the box between two corners drawn on the picture
// (each an x, y pair in the picture's coordinates); mode as the device defines it.
int JXCGISetPTZ3DLocate(JXCGIHANDLE handle, int channel, const int32_t first[2], const int32_t second[2],
                        int mode);

// One preset slot of an IoT device (136 bytes, little-endian). The name is UTF-8 in a list, the Base64 text
// of the UTF-8 name in an add request, and zero in call and delete requests.
struct JXCGIIOTPreset
{
    int32_t reserved; // 0 in requests
    int32_t number;   // 0: an empty slot of a list
    char name[128];   // zero-padded
};
static_assert(sizeof(JXCGIIOTPreset) == 136, "IoT preset entry layout");
constexpr int kJXCGIIOTPresetSlots = 32;

// Fills kJXCGIIOTPresetSlots entries (zeroed by the caller) with the device's presets in slot order.
int JXCGIConfigGetIOTPresetList(JXCGIHANDLE handle, JXCGIIOTPreset* entries);
// Stores a preset under the name the entry carries; the device gives it its number.
int JXCGIConfigAddPreset(JXCGIHANDLE handle, const JXCGIIOTPreset* entry);
int JXCGIConfigDeletePreset(JXCGIHANDLE handle, const JXCGIIOTPreset* entry);
int JXCGIConfigIOTPresetGoto(JXCGIHANDLE handle, const JXCGIIOTPreset* entry);
