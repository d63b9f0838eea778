/*
 * Builds the address of a device's own web page from its stored host, with scheme and port from
 * the CGI address or the ONVIF port; an empty QUrl means there is none.
 */
#include "Dovrel/DeviceWebPage.h"

#include "Dovrel/IVMSDataDEV.h"

QUrl DeviceWebPageAddress(const IVMSDataDEV* device, const QString& cgiUrl)
{
    if (!device || device->IsCloudTunnel())
        return QUrl();
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(device->GetAddress(), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return QUrl();
    if (device->GetProtocal() == QLatin1String("tovi")) {
        const QUrl cgi(cgiUrl.isEmpty() ? device->GetDirectCgiUrl() : cgiUrl);
        if (!cgi.scheme().isEmpty())
            address.setScheme(cgi.scheme());
        // QUrl::port() is -1 when none is written, which leaves the scheme's default.
        if (cgi.port() > 0)
            address.setPort(cgi.port());
    } else if (device->GetProtocal() == QLatin1String("onvif")) {
        address.setPort(device->GetIPPort());
    }
    return address;
}
