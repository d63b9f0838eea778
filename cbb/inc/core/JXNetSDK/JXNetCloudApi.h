#pragma once

#include "JXNetSDK/JXNetSDKError.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

// Account requests to a cloud endpoint and shared tunnels for readers of device media
// (docs/cloud-protocol.md). Every call blocks until the endpoint answers or the time-out passes: never call
// them on the GUI thread.

constexpr int kJXNetRequestTimeoutMs = 10000;
constexpr int kJXNetTunnelTimeoutMs = 8000;

// One account request ("login", "devices", "share", ...) over TLS. 0 with the endpoint's answer object (its
// "code" is the cloud's own result), or a JXNetSDK error when no answer came. Passwords in the request
// travel inside TLS only, to a peer whose certificate an authority vouches for or that was pinned for this
// host and port.
int JXNETSDKCloudRequest(const QString& host, int port, const QString& operation, const QJsonObject& request,
                         QJsonObject* answer, int timeoutMs = kJXNetRequestTimeoutMs);

// A tunnel to the device of cloudId behind the endpoint, shared by every reader of the same device and
// kind: 0 with a lease and the tunnel's local port on 127.0.0.1 once it is up, or a JXNetSDK error. Every
// lease is given back with JXNETSDKReleaseTunnel; the tunnel closes with its last lease.
int JXNETSDKAcquireTunnel(const QString& host, int port, const QString& cloudId, int kind, int64_t* lease,
                          int* localPort, int timeoutMs = kJXNetTunnelTimeoutMs);
void JXNETSDKReleaseTunnel(int64_t lease);
