#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The result text of a broadcast notification, made by the client when the device gave none.
namespace BroadcastResultText {

// The "chns" and "ips" lists of a broadcast address ("1,3"); numbers outside 1-256 are dropped.
QList<int> Channels(const QByteArray& url, const char* key);
// "IPC(code=mask),IPS(code=mask)" with one code for every listed channel; a part without channels is left
// out.
QString ForAll(const QList<int>& videoChannels, const QList<int>& ipsChannels, int code);
// The decimal bit mask of channel numbers (bit 0 channel 1), of any size.
QString Mask(const QList<int>& channels);

} // namespace BroadcastResultText
