#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The cells' way to a channel's switchable things through the device CGI: warning light and whistle,
// image stitching, alarm output. Each opens a CGI handle on the device's CGI address, makes its call and
// closes it; answers 0 or the CGI library's code. The alarm output and rights calls answer -4 for an empty
// address and the create's code when no handle opened; the light and stitching calls make their request
// without testing the create, and on a handle that did not open it fails (-4) without effect. Worker threads
// or the GUI thread; no state.

struct LightWhistleState
{
    int light = 0;
    int whistle = 0;
    bool lightSupported = false;
    bool whistleSupported = false;
};

struct StitchingSettings
{
    bool supported = false; // the channel stitches (its first field)
    int distance = 0;       // the stitching distance
};

// channel: from 1, as the cells count.
int GetWarningLightWhistle(const QByteArray& cgiUrl, int channel, LightWhistleState* state);
// state 0 off, 1 on. The device's refusal is the answer (nothing is taken as switched without it).
int SetWarningLight(const QByteArray& cgiUrl, int channel, int state);
int SetWhistle(const QByteArray& cgiUrl, int channel, int state);
int GetImageStitching(const QByteArray& cgiUrl, int channel, StitchingSettings* settings);
// The device's ability record offers image stitching and the channel has it switched on.
int GetStitchingSupport(const QByteArray& cgiUrl, int channel, bool* supported);
int SetImageStitching(const QByteArray& cgiUrl, int channel, int distance);
// The alarm output of a channel (numbered like the channel): state -1 switches it to the opposite of
// what it reports now, value -1 takes the value it reports.
int SetAlarmOutput(const QByteArray& cgiUrl, int output, int value, int state);
// on: 1 on, 0 off; -1 when it cannot be read.
int GetAlarmOutputState(const QByteArray& cgiUrl, int output, int* value, int* on);
// 1 when the channel has an alarm output.
int HasAlarmOutput(const QByteArray& cgiUrl, int output, bool* exists);
// The rights the device gives its user (the one the client logs in as), by the device's key; rights the
// device does not tell are none (they refuse nothing). An error only when the device cannot be reached.
int GetDeviceUserRights(const QByteArray& cgiUrl, const QString& user, QMap<QString, bool>* rights);

// The same reads on a CGI handle the caller opened (and closes), for several reads of one device.
int GetWarningLightWhistle(JXCGIHANDLE handle, int channel, LightWhistleState* state);
int GetImageStitching(JXCGIHANDLE handle, int channel, StitchingSettings* settings);
int HasAlarmOutput(JXCGIHANDLE handle, int output, bool* exists);
int GetDeviceUserRights(JXCGIHANDLE handle, const QString& user, QMap<QString, bool>* rights);
