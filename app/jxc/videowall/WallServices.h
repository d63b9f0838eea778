#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

struct JXCServer;

// What the video wall takes from the application: the data server and the CGI address of a device. Tests
// that run without the application give their own.
namespace WallServices {
using CgiResolver = std::function<QByteArray(uint32_t deviceId)>;

JXCServer* Server();
void SetServer(JXCServer* server);
// The CGI address of a decoder (or of any device): empty when the device is missing or offline, so that
// every command on it fails without a call. The device tools' answer: the device page's in the running
// client (cloud tunnels included), else the stored record's.
QByteArray DecoderCgiUrl(uint32_t deviceId);
void SetCgiResolver(CgiResolver resolver);
} // namespace WallServices
