#pragma once

#include "DUVIdoror/DUVIdoror.h"

#include <QString>

#include <cstdint>
#include <functional>

class IVMSDataDEV;

// Where the device tools (details, status, tree, preview) find the local server and a device's CGI
// address. The running client sets the CGI resolver (the device page's answer); without one a device's
// stored record answers. Tools and tests may set their own.
class DevicesStatusServices
{
public:
    using CgiResolver = std::function<QString(uint32_t deviceId)>;
    // 1 online, 0 offline, -1 when the answerer does not know the device.
    using OnlineResolver = std::function<int(uint32_t deviceId)>;

    // The data-server handle: the one set here, else the application's.
    static JXCHandle Server();
    static void SetServer(JXCHandle server);

    // GUI thread only. The device's CGI address with its user and password (percent-encoded): the
    // application's answer (the tunnel address of a cloud device), else the record's own, else one made of
    // its address and port. Empty when none can be made.
    static QString CgiUrl(const IVMSDataDEV* device);
    static void SetCgiResolver(CgiResolver resolver);

    // Whether a device is reachable now: the device page's answer (from the status the server reports)
    // while it runs, else the record's own flag. The stored record does not follow the device's status.
    static int IsOnline(const IVMSDataDEV* device);
    static void SetOnlineResolver(OnlineResolver resolver);

    // Default stream access key for devices that report none: a setting of custom.ini
    // ("DeviceManager/DefaultAccessKey"), the suite's built-in key when the installation sets none.
    static QString DefaultAccessKey();
    // Test credential that the preview's stream addresses of cloud-login and not-yet-stored devices carry
    // before the view's own credentials replace it ("DeviceManager/PreviewStreamUser", the suite's built-in
    // one when the installation sets none; empty: none).
    static QString PreviewStreamUser();
};
