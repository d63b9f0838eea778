#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Fixed records exchanged with the cloud account calls of VMSCloudAccountWMK (little-endian, texts UTF-8
// and ended by a zero byte inside their field). Callers zero-fill a record before they write it.

// Answer of DeviceBindCheck.
struct tag_WMKCLOUD_BINDINFO
{
    char cloudId[32];
    char name[52];
    int32_t canAdd; // byte 84: 1 when the device may be added by its ID
    char reserved[40];
};

// Answer of DeviceAddByID.
struct tag_WMKCLOUD_DEVINFO
{
    char cloudId[32];
    char name[96];
    char model[64];
    char type[32];
    int32_t online;
    int32_t channels;
    char reserved[24];
};

// One shared channel of a by-channel share request (308 bytes).
struct tag_WMKCLOUD_SHARE_SUBDEV
{
    char subCode[20]; // "ch1", as the channel list gave it
    char name[96];
    char powers[50];
    char weekdays[14];
    char periods[128];
};

// A share request (408 bytes).
struct tag_WMKCLOUD_SHARE_DEVICE
{
    char cloudId[32];
    int32_t platform; // 1 when the device belongs to platform 1, else 0
    char accountId[16];
    char account[144]; // the receiving account's name
    char powers[50];
    char weekdays[14];
    char periods[132];
    tag_WMKCLOUD_SHARE_SUBDEV* subdevs; // by-channel requests: the first sub-device record
    int32_t subdevCount;
    int32_t zero;
};

// One channel of GetSubdevList's answer (448 bytes); the array is the caller's, freed with free().
struct tag_WMKCLOUD_DEV_CHANNEL
{
    int32_t channel;
    char subCode[64];
    char name[160];
    char powers[50];
    char weekdays[14];
    char periods[128];
    char reserved[28];
};

// Answer of GetDeviceInfo for a device shared with the account (1,384 bytes).
struct tag_WMKCLOUD_DEVICE_INFO
{
    char cloudId[32];
    char name[96];
    char model[64];
    char type[32];
    char owner[144];
    char reserved[792];
    int32_t shareKind; // byte 1160: 0 the whole device, 1 single channels
    char reserved2[24];
    char powers[50];   // byte 1188
    char weekdays[14]; // byte 1238
    char periods[128]; // byte 1252
    int32_t reserved3;
};

static_assert(offsetof(tag_WMKCLOUD_BINDINFO, canAdd) == 84, "bind check layout");
static_assert(sizeof(tag_WMKCLOUD_SHARE_SUBDEV) == 308, "sub-device layout");
static_assert(offsetof(tag_WMKCLOUD_SHARE_SUBDEV, name) == 20 &&
                  offsetof(tag_WMKCLOUD_SHARE_SUBDEV, powers) == 116 &&
                  offsetof(tag_WMKCLOUD_SHARE_SUBDEV, weekdays) == 166 &&
                  offsetof(tag_WMKCLOUD_SHARE_SUBDEV, periods) == 180,
              "sub-device layout");
static_assert(sizeof(tag_WMKCLOUD_SHARE_DEVICE) == 408, "share request layout");
static_assert(offsetof(tag_WMKCLOUD_SHARE_DEVICE, platform) == 32 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, accountId) == 36 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, account) == 52 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, powers) == 196 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, weekdays) == 246 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, periods) == 260 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, subdevs) == 392 &&
                  offsetof(tag_WMKCLOUD_SHARE_DEVICE, subdevCount) == 400,
              "share request layout");
static_assert(sizeof(tag_WMKCLOUD_DEV_CHANNEL) == 448, "channel layout");
static_assert(offsetof(tag_WMKCLOUD_DEV_CHANNEL, subCode) == 4 &&
                  offsetof(tag_WMKCLOUD_DEV_CHANNEL, name) == 68 &&
                  offsetof(tag_WMKCLOUD_DEV_CHANNEL, powers) == 228 &&
                  offsetof(tag_WMKCLOUD_DEV_CHANNEL, weekdays) == 278 &&
                  offsetof(tag_WMKCLOUD_DEV_CHANNEL, periods) == 292,
              "channel layout");
static_assert(sizeof(tag_WMKCLOUD_DEVICE_INFO) == 1384, "device information layout");
static_assert(offsetof(tag_WMKCLOUD_DEVICE_INFO, shareKind) == 1160 &&
                  offsetof(tag_WMKCLOUD_DEVICE_INFO, powers) == 1188 &&
                  offsetof(tag_WMKCLOUD_DEVICE_INFO, weekdays) == 1238 &&
                  offsetof(tag_WMKCLOUD_DEVICE_INFO, periods) == 1252,
              "device information layout");

// Texts of the fixed fields.
namespace WMKText {
// Writes text as UTF-8 into a field of size bytes, always ended by a zero byte: false (and the field
// emptied) when the text does not fit.
bool Write(char* field, size_t size, const QString& text);
template <size_t N> bool Write(char (&field)[N], const QString& text)
{
    return Write(field, N, text);
}
// Reads a field up to its first zero byte (or its end).
QString Read(const char* field, size_t size);
template <size_t N> QString Read(const char (&field)[N])
{
    return Read(field, N);
}
} // namespace WMKText
