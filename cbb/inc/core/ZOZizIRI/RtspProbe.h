#pragma once

#include <QByteArray>
#include <QString>

// Whether an RTSP server answers at an address: one OPTIONS request over TCP, no log-in (a server asks for
// one only for its media). Blocks the calling thread up to the time-out; for workers.
namespace RtspProbe {
// 0 when a well-formed RTSP answer comes (whatever its status); ZOZ_ERR_ARGUMENT for an address that is not
// rtsp://host[:port][/path], ZOZ_ERR_CONNECT, ZOZ_ERR_TIMEOUT or ZOZ_ERR_BAD_ANSWER otherwise.
int Options(const QString& address, int timeoutMs);
// The request sent for address (its user information left out), and whether answer begins as an RTSP
// answer to it.
QByteArray Request(const QString& address);
bool IsAnswer(const QByteArray& answer);
} // namespace RtspProbe
