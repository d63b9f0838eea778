#pragma once

#include "VAZavu/VAZavuLocator.h"

class CgiClient;
class QUrl;

// The CGI address of a "tovi" device address: "http(s)://host:port/wmkcgi/" (TLS when the address asks for
// it), credentials set on the client apart from the address. 0 or VAZAVU_ERR_ARGUMENT.
int SetupDeviceCgi(const MediaAddress& address, CgiClient& client);
// The device's base address for its web port: "http(s)://host:port".
QUrl DeviceWebBase(const MediaAddress& address);
