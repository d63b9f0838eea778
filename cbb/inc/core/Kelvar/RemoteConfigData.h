#pragma once

#include "JXConfig/CJXNetCfg.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// Image values of one channel (0 to 100 each).
struct RemoteConfigImage
{
    int index = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int sharpness = 0;
};

// The settings of the open device as the configuration pages show them.
struct RemoteConfigData
{
    CJXNetCfg net;
    QString deviceName;
    QDateTime deviceTime;
    int timezoneMinutes = 0;
    QStringList channelNames;
    std::vector<RemoteConfigImage> images;
};
