#pragma once

#include "OnvifSoap.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct HttpAnswer;

// The device as an ONVIF camera (devsim --onvif): the device service's GetDeviceInformation and the media
// service's GetProfiles and GetStreamUri. Each channel has two profiles, its main and its sub stream, on
// the video source "VideoSource_N"; the streams are served on the device's own live path.
class OnvifDeviceService
{
public:
    static constexpr const char* kDevicePath = "/onvif/device_service";
    static constexpr const char* kMediaPath = "/onvif/media_service";

    struct Identity
    {
        QString model;
        std::function<QString()> version;
        std::function<QString()> mac;
        int channels = 0;
        std::function<QString(int channel)> channelName;
        std::function<int()> httpPort;
    };

    explicit OnvifDeviceService(Identity identity);

    static bool IsDevicePath(const QByteArray& path);
    // An authenticated request of either service.
    HttpAnswer Handle(const QByteArray& path, const OnvifSoap::Request& request, const QString& host) const;

    // "Profile_N_main" or "Profile_N_sub": the channel (from 1) and stream (1 main, 2 sub); false otherwise.
    static bool ParseProfileToken(const QString& token, int* channel, int* stream);

private:
    HttpAnswer DeviceInformation() const;
    HttpAnswer Profiles() const;
    HttpAnswer StreamUri(const OnvifSoap::Request& request, const QString& host) const;

    Identity m_identity;
};
