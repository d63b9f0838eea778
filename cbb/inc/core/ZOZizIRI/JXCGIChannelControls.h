#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <QMap>
#include <QString>

#include <cstdint>

// Switchable things of a device's channels through the CGI: warning light and whistle, image stitching,
// alarm outputs. Each call answers 0 or a code of ZOZizIRIError.h.

// Warning light and whistle of one channel (the first 10 bytes are what callers read).
struct JXCGIWarnningLightWhistle
{
    int32_t lightState = 0;   // 1 on
    int32_t whistleState = 0; // 1 on
    uint8_t lightSupported = 0;
    uint8_t whistleSupported = 0;
    uint8_t reserved[6] = {};
};
static_assert(sizeof(JXCGIWarnningLightWhistle) == 16, "light and whistle record layout");

// Image stitching of one channel: on or off and the stitching distance (millimetres).
struct JXCGIImageStitching
{
    uint8_t enabled = 0;
    int32_t distance = 0;
    int32_t reserved[2] = {};
};
static_assert(sizeof(JXCGIImageStitching) == 16, "image stitching record layout");

// Whether an alarm output exists: the number goes in at 0, the answer comes back at 20 (1: it exists).
struct JXCGIAlarmOutAbility
{
    int32_t output = 0;
    int32_t reserved[4] = {};
    int32_t exists = 0;
    int32_t reserved2[2] = {};
};
static_assert(sizeof(JXCGIAlarmOutAbility) == 32, "alarm output ability layout");

// State of an alarm output: the value to pass back when switching it (at 16) and its state text, "on" or
// "off" (at 20).
struct JXCGIAlarmStatus
{
    int32_t reserved[4] = {};
    int32_t value = 0;
    char state[8] = {};
};
static_assert(sizeof(JXCGIAlarmStatus) == 28, "alarm status layout");

// channel: counted from 0.
int JXCGIConfigGetWarnningLightWhistle(JXCGIHANDLE handle, int channel, JXCGIWarnningLightWhistle* state);
// state 0 off, 1 on, -1 the opposite of now. A switch that shows the state it asks for names it: a toggle
// after someone else switched the device would leave the switch showing the opposite of the device.
int JXCGIConfigSetWarnningLight(JXCGIHANDLE handle, int channel, int state);
int JXCGIConfigSetWhistle(JXCGIHANDLE handle, int channel, int state);
// The requests that carry no state: the device switches the light or whistle to the opposite of now.
inline int JXCGIConfigSetWarnningLight(JXCGIHANDLE handle, int channel)
{
    return JXCGIConfigSetWarnningLight(handle, channel, -1);
}
inline int JXCGIConfigSetWhistle(JXCGIHANDLE handle, int channel)
{
    return JXCGIConfigSetWhistle(handle, channel, -1);
}
int JXCGIConfigGetImageStitchingConfig(JXCGIHANDLE handle, int channel, JXCGIImageStitching* config);
int JXCGIConfigSetImageStitchingConfig(JXCGIHANDLE handle, int channel, const JXCGIImageStitching& config);
// Alarm outputs are numbered from 1; a channel's own output has the channel's number.
int JXCGIConfigGetAlarmOutAbility(JXCGIHANDLE handle, JXCGIAlarmOutAbility* ability);
int JXCGIGetAlarmStatus(JXCGIHANDLE handle, int output, JXCGIAlarmStatus* status);
// state 1 on, 0 off.
int JXCGISetAlarmOutSwitch(JXCGIHANDLE handle, int output, int value, int state);
// The rights of a user of the device by name (true: allowed), e.g. "Audio_01" listening to channel 1.
int JXCGIGetUserInfo(JXCGIHANDLE handle, const QString& user, QMap<QString, bool>* rights);
