#pragma once

class IVMSData;

// Opens a device's web page in the system browser, as the device page's row menu does: a suite server, an
// IoT device and an offline device are refused with the device page's notice; a cloud device opens the
// cloud web page (refused without its user name and password, while it is shared and not accepted, or
// without a cloud web address); any other device its own page, never an address that carries its user
// name and password. A null record does nothing. GUI thread.
void OpenDeviceWebPage(IVMSData* device);
