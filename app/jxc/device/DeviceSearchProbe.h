#pragma once

#include "VAZavu/JXDeviceProbe.h"

class IVMSDataDEVSrh;
struct JXCServer;

// The client's LAN probe: answers of the device layer's probe become search records (object type 259) and
// reach the probe callbacks of the client library. Install once per server, at start-up.
class DeviceSearchProbe
{
public:
    // Installs the probe runner on the server (JXCSetDeviceProbeRunner); 0 or the library's code.
    static int Install(JXCServer* server, const JXProbeOptions& options = JXProbeOptions());
    // A new search record (one reference) filled from an answer.
    static IVMSDataDEVSrh* MakeRecord(const JXProbeAnswer& answer);
};
