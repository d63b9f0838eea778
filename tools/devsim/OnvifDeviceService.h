#pragma once

#include "OnvifIdentity.h"
#include "OnvifSoap.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct HttpAnswer;

// The device as an ONVIF camera (devsim --onvif), its device service: the clock, where the other services
// are (GetCapabilities, GetServices), what it is (GetDeviceInformation, GetScopes, GetHostname).
class OnvifDeviceService
{
public:
    static constexpr const char* kDevicePath = "/onvif/device_service";
    static constexpr const char* kSearchPath = "/onvif/search_service";

    explicit OnvifDeviceService(OnvifIdentity identity);

    const OnvifIdentity& Identity() const { return m_identity; }
    // The device's clock in UTC (the real one moved by the configured offset).
    QDateTime NowUtc() const;
    // Operations a client may call before it logs in (it learns the clock and the services from them).
    static bool IsPreAuth(const QString& operation);
    // A request of the device service; host: the address the request came to.
    HttpAnswer Handle(const OnvifSoap::Request& request, const QString& host) const;
    // "http://HOST:PORT" of the device's services as named to a request that came to host.
    QString BaseAddress(const QString& host) const;

private:
    HttpAnswer SystemDateAndTime() const;
    HttpAnswer Capabilities(const QString& host) const;
    HttpAnswer Services(const QString& host) const;
    HttpAnswer DeviceInformation() const;
    HttpAnswer Scopes() const;
    HttpAnswer Hostname() const;

    OnvifIdentity m_identity;
};
