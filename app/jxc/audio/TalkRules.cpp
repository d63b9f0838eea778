/*
 * Pure helpers that parse the listening key and build talk addresses and names.
 */
#include "audio/TalkRules.h"

#include <QStringList>

namespace TalkRules {

bool ParseListenKey(const QString& key, uint32_t* deviceId, uint32_t* channelIndex)
{
    // "12-" passes and gives channel 0; "12" and "1-2-3" fail and leave the outputs untouched.
    const QStringList parts = key.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    *deviceId = parts.at(0).toUInt();
    *channelIndex = parts.at(1).toUInt();
    return true;
}

int TalkChannelIndex(int deviceChannels, int channelIndex)
{
    // Index 3 becomes 0 on a one-channel device and stays 3 on one with 16.
    return deviceChannels > 1 ? channelIndex : 0;
}

QString TalkUrlFor(const QString& deviceTalkUrl, bool ipsChannel)
{
    if (deviceTalkUrl.isEmpty())
        return QString();
    return ipsChannel ? deviceTalkUrl + QStringLiteral("/ips") : deviceTalkUrl;
}

QString TalkName(const QString& device, const QString& channel)
{
    if (device.isEmpty() || channel.isEmpty())
        return device.isEmpty() ? channel : device;
    return QStringLiteral("%1 - %2").arg(device, channel);
}

} // namespace TalkRules
