#pragma once

#include "JXNetSDK/JXNetSDKError.h"

#include <cstdint>

class CJXMsg;

// The cloud library: reaches devices behind a cloud service through tunnels that end on a local port of
// 127.0.0.1. A cloud handle talks to one cloud endpoint (host and port of the address it was made with);
// each cloud ID made on it opens a tunnel to one device. Every connection to the endpoint is TLS; the
// protocol is in docs/cloud-protocol.md.
//
// Tunnel events reach the attached callbacks on the library's own thread:
//  100 (tunnel state): first message: param0 cloud ID, param1 local port; second message: param0 state
//      (1 port reserved, 2 tunnel up, 3 tunnel up again after a loss).
//  600 (tunnel lost): first message: param0 cloud ID, param1 state (1 the endpoint closed it, 2 refused).
using JXCLOUDHANDLE = struct JXCloudHandle*;
using JXNETSDKCallback = int (*)(void* object, uint32_t event, CJXMsg* first, CJXMsg* second);

constexpr uint32_t kJXNetEventTunnel = 100;
constexpr uint32_t kJXNetEventLost = 600;
constexpr int kJXNetTunnelReserved = 1;
constexpr int kJXNetTunnelUp = 2;
constexpr int kJXNetTunnelUpAgain = 3;
constexpr int kJXNetLostClosed = 1;
constexpr int kJXNetLostRefused = 2;
// Kinds of cloud IDs: 2 the device's secure web port, 3 its plain web port.
constexpr int kJXNetKindSecure = 2;
constexpr int kJXNetKindPlain = 3;

// url: "<scheme>://[user[:password]@]host:port/", the cloud endpoint. Nothing is sent until a cloud ID
// is made.
int JXNETSDKCreateCloud(JXCLOUDHANDLE* cloud, const char* url);
int JXNETSDKAttachCloud(JXCLOUDHANDLE cloud, void* object, JXNETSDKCallback callback);
// After it returns the callback is not called again for that object.
int JXNETSDKDetachCloud(JXCLOUDHANDLE cloud, void* object, JXNETSDKCallback callback, int flags);
// Asks the endpoint for a tunnel to the device of cloudId and answers at once; the tunnel reports
// through event 100 once its local port listens.
int JXNETSDKCreateCloudID(int64_t* id, JXCLOUDHANDLE cloud, const char* cloudId, int kind);
// Closes the tunnel and its local port. 0 is no tunnel and answers 0.
int JXNETSDKDeleteCloudID(int64_t id);
// Closes every tunnel of the handle and frees it. No callback runs after it returns.
int JXNETSDKDeleteCloud(JXCLOUDHANDLE cloud);
// The device's state as the endpoint knows it: 1 online, 0 offline, or a negative code. Blocks up to
// timeoutMs; never call it on the GUI thread.
int JXNETSDKGetDeviceState(JXCLOUDHANDLE cloud, const char* cloudId, int timeoutMs = 5000);
