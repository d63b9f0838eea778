#pragma once

#include "VAZavu/JXDeviceProbe.h"

class IVMSDataDEVSrh;
struct JXCServer;

// The client's LAN probe: answers of the device layer's probe become search records (object type 259) and
// reach the probe callbacks of the client library. Install once per server, at start-up.
class DeviceSearchProbe
{
public:
    static const QString kPortSetting;
    static const QString kLoopbackSetting;

    // Installs the probe runner on the server (JXCSetDeviceProbeRunner); 0 or the library's code.
    static int Install(JXCServer* server, const JXProbeOptions& options);
    // The same with the options of the application settings.
    static int Install(JXCServer* server);
    // The field's options with the private probe's port ("DeviceSearch/ProbePort") and, when
    // "DeviceSearch/LoopbackOnly" is 1, loopback as its only target (simulators on this machine).
    static JXProbeOptions OptionsFromSettings();
    // A new search record (one reference) filled from an answer.
    static IVMSDataDEVSrh* MakeRecord(const JXProbeAnswer& answer);
};
