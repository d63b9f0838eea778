#pragma once

#include <cstdint>

class CJXConfigBase;

// Direct control of a device reached by a "tovi://user:pwd@host:port/" address ("/tls=1" for HTTPS).
// Calls block up to their time-out; make them on workers. A handle serves one thread at a time.
struct JXDeviceContext;
using JXDEVICE = JXDeviceContext*;

// Control codes and the record each one fills or sends.
enum JXDeviceIoCode : uint32_t {
    JXDEV_IO_GET_NETCFG = 7,               // out CJXNetCfg
    JXDEV_IO_SET_NETCFG = 8,               // in CJXNetCfg
    JXDEV_IO_GET_FUNCTION_OPTION = 49,     // out CJXAbilityFunctionOption
    JXDEV_IO_GET_HDDCFG = 57,              // out CJXHDDCfg
    JXDEV_IO_GET_RECORDCFG = 99,           // out CJXRecordCfg: the schedule of its related channel
    JXDEV_IO_SET_RECORDCFG = 100,          // in CJXRecordCfg: the schedule of its related channel
    JXDEV_IO_GET_CAMERA_IMAGECFG = 105,    // out CJXCameraImageCfg: the image settings of its DoChannelNo
    JXDEV_IO_COMMIT = 120,                 // no records: apply settings and restart
    JXDEV_IO_GET_HTTPSCFG = 121,           // out CJXHttpsCfg
    JXDEV_IO_GET_ONLINE_USERS = 126,       // out CJXOnlineUserCfg
    JXDEV_IO_CLOUD_UPGRADE_QUERY = 131,    // in CJXCloudUpgradeInfo (answer written back into it, or out)
    JXDEV_IO_CLOUD_UPGRADE_PROGRESS = 132, // out CJXCloudUpgradeInfo
    JXDEV_IO_CLOUD_UPGRADE_START = 133,    // in CJXCloudUpgradeInfo
    JXDEV_IO_LOCAL_UPGRADE_STOP = 184,     // in/out CJXSystemMaintain
    JXDEV_IO_GET_CHANNELS_NAME = 196,      // out CJXChannelsName
    JXDEV_IO_SET_SMART_LIGHT = 0x6A000F,   // in CJXCameraImageChnCfg: the smart-light mode of its scenes
    JXDEV_IO_LOCAL_UPGRADE = 0x180001,     // in/out CJXSystemMaintain
};

constexpr int kJXDeviceDefaultTimeoutMs = 5000;

// Logs in to the device (user and password of the address). 0 and a handle, or a code of VAZavuError.h
// (-2 time-out, -29 wrong password, -30 wrong user, -32 locked, ...). The access keys are kept for the
// media calls; the log-in does not need them (either may be null).
int JXDeviceOpen(JXDEVICE* handle, const char* url, const char* accessKey, const char* accessKey2);
// Ends the connection; a running local upgrade is stopped. Null is ignored.
void JXDeviceClose(JXDEVICE handle);
// One question or command. 0, or a code of VAZavuError.h.
//
// JXDEV_IO_LOCAL_UPGRADE starts sending the record's upgrade file and answers at once; the record's
// progress callback then reports (total, current): bytes sent of total; (-1, percent) while the device
// installs; (0, -1) when finished; (0, negative code) on failure. JXDEV_IO_LOCAL_UPGRADE_STOP ends it.
int JXDeviceIoControl(JXDEVICE handle, uint32_t code, CJXConfigBase* input, CJXConfigBase* output,
                      int timeoutMs);
// Moves the pan-tilt head of a channel (from 0) with the command (0-3 up, down, left, right; 32-35 the
// diagonals; 4 stop) at the speeds (1-8; a direction uses the first, a diagonal both), or stops it (stop
// non-zero). reserved: 0. 0, or a code of VAZavuError.h (-11 when the device refuses the command).
int JXDevicePTZControl(JXDEVICE handle, int command, int channel, int speed1, int speed2, int reserved,
                       int stop);
// Why the handle's last call failed (no credentials in it); valid until the next call.
const char* JXDeviceGetLastError(JXDEVICE handle);
// Text of the device's log-in answer: "mac", "model", "version", "channels", ...; empty when unknown.
const char* JXDeviceGetInfo(JXDEVICE handle, const char* field);
