#pragma once

#include "DUVIdoror/DUVIdoror.h"

#include <QString>

#include <cstdint>
#include <functional>

class IVMSDataDEV;

// Where the device tools (details, status, tree, preview) find the local server and a device's CGI
// address. By default both come from the application object; tools and tests may set their own.
class DevicesStatusServices
{
public:
    using CgiResolver = std::function<QString(uint32_t deviceId)>;

    // The data-server handle: the one set here, else the application's.
    static JXCHandle Server();
    static void SetServer(JXCHandle server);

    // GUI thread only. The device's CGI address with its user and password (percent-encoded): the
    // application's answer (the tunnel address of a cloud device), else the record's own, else one made of
    // its address and port. Empty when none can be made.
    static QString CgiUrl(const IVMSDataDEV* device);
    static void SetCgiResolver(CgiResolver resolver);

    // Default stream access key for devices that report none: a setting of custom.ini
    // ("DeviceManager/DefaultAccessKey"), empty when the installation sets none.
    static QString DefaultAccessKey();
    // Credential that stream addresses of cloud-login and not-yet-stored devices carry
    // ("DeviceManager/PreviewStreamUser"); empty when the installation sets none.
    static QString PreviewStreamUser();
};
