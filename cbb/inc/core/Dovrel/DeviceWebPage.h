#pragma once

#include <QString>
#include <QUrl>

class IVMSDataDEV;

// The address of a device's own web page, for the desktop's browser. It never carries the device's user
// or password: the operator logs in on the page. The device's host over http; a device of the device
// protocol ("tovi") on the scheme and port of its CGI address (cgiUrl, or the device's direct one when
// empty); an ONVIF device on its port. Empty for a device reached through the cloud, whose page is the
// cloud's, and for one without a usable host.
QUrl DeviceWebPageAddress(const IVMSDataDEV* device, const QString& cgiUrl = QString());
