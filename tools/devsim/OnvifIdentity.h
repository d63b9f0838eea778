#pragma once

#include <QString>

#include <functional>

// What the ONVIF services of one simulated device say of it and where they are.
struct OnvifIdentity
{
    QString model;
    std::function<QString()> version;
    std::function<QString()> mac;
    int index = 0; // the device's number among the simulator's devices (its host name)
    int channels = 0;
    std::function<QString(int channel)> channelName;
    std::function<int()> httpPort;
    std::function<int()> rtspPort; // 0: no RTSP server
    QString mediaPath = QStringLiteral("/onvif/media_service");
    bool h265 = false; // the streams' video codec: H.265, else H.264
    bool audio = false;
    qint64 clockOffsetSeconds = 0; // the device's clock against the real one
    QString serviceHost;     // the host its service addresses name (empty: the address a request came to)
    bool getServices = true; // false: a device of the standard's first versions, GetCapabilities only
};
