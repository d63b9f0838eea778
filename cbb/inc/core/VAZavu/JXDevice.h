#pragma once

#include "JXBase/CJXUrl.h"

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
    // PTZ: the record named goes as the output (in/out) unless marked in; channels from 0.
    JXDEV_IO_PTZ_PRESET_POINTS = 125,      // CJXPtzPresetPointCfg (SetChannelID): the presets
    JXDEV_IO_GET_PTZCFG = 174,             // CJXPtzAdvCfg (set_command, set_channelIndex): the configuration
    JXDEV_IO_SET_PTZ_TOUR = 175,           // CJXPtzAdvCfg: the tour change its command names
    JXDEV_IO_COAX_CONTROL = 178,           // in CJXCoaxControl: one coaxial command
    JXDEV_IO_GET_CAMERA_ABILITY = 195,     // CJXCameraAbilityCfg (SetChannelNo)
    JXDEV_IO_SET_PTZ_PRESET = 0xAF0001,    // CJXPtzPresetPointCfg: stores its last changed common preset
    JXDEV_IO_DELETE_PTZ_PRESET = 0xAF0002, // CJXPtzPresetPointCfg: deletes its last changed common preset
    JXDEV_IO_SET_AUTOFOCUS = 0x6A0011,     // in CJXCameraImageChnCfg: its auto-focus mode
    JXDEV_IO_LOCAL_UPGRADE = 0x180001,     // in/out CJXSystemMaintain
};

constexpr int kJXDeviceDefaultTimeoutMs = 5000;

// Logs in to the device (user and password of the address). 0 and a handle, or a code of VAZavuError.h
// (-2 time-out, -29 wrong password, -30 wrong user, -32 locked, ...). The access keys are kept for the
// media calls; the log-in does not need them (either may be null).
int JXDeviceOpen(JXDEVICE* handle, const char* url, const char* accessKey, const char* accessKey2);
// The same with the address as a parsed URL (its whole form, credentials included).
inline int JXDeviceOpen(JXDEVICE* handle, const CJXUrl* url, const char* accessKey, const char* accessKey2)
{
    return url ? JXDeviceOpen(handle, url->GetURLFull().c_str(), accessKey, accessKey2) : -1;
}
// Ends the connection; a running local upgrade is stopped. Null is ignored.
void JXDeviceClose(JXDEVICE handle);
// One question or command. 0, or a code of VAZavuError.h.
//
// JXDEV_IO_LOCAL_UPGRADE starts sending the record's upgrade file and answers at once; the record's
// progress callback then reports (total, current): bytes sent of total; (-1, percent) while the device
// installs; (0, -1) when finished; (0, negative code) on failure. JXDEV_IO_LOCAL_UPGRADE_STOP ends it.
int JXDeviceIoControl(JXDEVICE handle, uint32_t code, CJXConfigBase* input, CJXConfigBase* output,
                      int timeoutMs);
// One PTZ command to a channel (from 0) with its three parameters, or its stop (stop non-zero). Moves
// (0-3 up, down, left, right; 32-35 the diagonals; 4/5 zoom, 6/7 focus, 8/9 iris) run at the speed of a
// parameter (1-8; a direction takes the larger of the first two, a diagonal the first for pan and the
// second for tilt) until their stop; docs/device-protocol.md lists the others. 0, or a code of
// VAZavuError.h (-11 when the device refuses the command).
int JXDevicePTZControl(JXDEVICE handle, int command, int channel, int64_t param1, int64_t param2,
                       int64_t param3, int stop);
// The connection's state as the handle's calls find it: status 4102 when a call finds the device gone
// after it had answered (time-out, no connection), 4103 when a later call is answered again. Called on the
// thread of that call; an observer is attached once per (object, callback) and detached before it goes.
enum JXDeviceStatus : int {
    JXDEV_STATUS_DISCONNECTED = 4102,
    JXDEV_STATUS_RECONNECTED = 4103,
};
using JXDeviceStatusCallback = void (*)(void* object, int status);
// 0, or VAZAVU_ERR_NOT_OPEN / VAZAVU_ERR_ARGUMENT.
int JXDeviceAttachStatus(JXDEVICE handle, void* object, JXDeviceStatusCallback callback);
int JXDeviceDetachStatus(JXDEVICE handle, void* object, JXDeviceStatusCallback callback);
// Why the handle's last call failed (no credentials in it); valid until the next call.
const char* JXDeviceGetLastError(JXDEVICE handle);
// Text of the device's log-in answer: "mac", "model", "version", "channels", ...; empty when unknown.
const char* JXDeviceGetInfo(JXDEVICE handle, const char* field);
