#pragma once

#include <cstdint>

class QWidget;

// Remote configuration of one device at a time: the configuration widget shows the device's network,
// time, channel-name and image settings and writes changes back through the device CGI. None of the calls
// takes a session: one widget, one callback and one open device serve the whole process.

// What the host hands to initRemoteConfig: 1,424 bytes, zeroed, strings 8-bit, NUL-terminated and cut to
// fit their field.
struct RemoteConfigDeviceInfo
{
    char reserved[8];
    char deviceUrl[256];
    char cgiUrl[512]; // with the device's user and password as user information
    char ability[128];
    char accessKey[256];
    char accessKey2[256];
    uint8_t iot;
    char reserved2[7];
};
static_assert(sizeof(RemoteConfigDeviceInfo) == 1424, "the record's layout is fixed");

// Event codes of the callback.
constexpr int kRemoteConfigEventLoad = 10;
// Values of the load event: loaded, failed, and the device's password changed through the pages.
constexpr int kRemoteConfigLoadFailed = 0;
constexpr int kRemoteConfigLoaded = 1;
constexpr int kRemoteConfigPasswordChanged = 2;

// (user, event code, value); called on the thread that runs initRemoteConfig.
using RemoteConfigEventCallbackFn = int (*)(void* user, int event, int value);

// The configuration widget (created once per process; the caller owns it). It emits configReboot() when
// a change made the device restart.
QWidget* CreateRemoteConfigWidget(QWidget* parent = nullptr);
void RemoteConfigSetCallback(RemoteConfigEventCallbackFn callback, void* user);
// Reads the device's settings (blocking; call it on a worker) and reports the load event. 0 or a code.
int initRemoteConfig(const RemoteConfigDeviceInfo* info);
// GUI thread: shows the loaded settings in the widget.
void RemoteConfigShow();
// Ends the session with the device and empties the widget.
void RemoteConfigDeviceClose();
