/*
 * Turns a parsed device address into its web base address and sets up a CGI client with it,
 * refusing a scheme other than tovi or an empty host.
 */
#include "DeviceCgiAddress.h"

#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QUrl>

QUrl DeviceWebBase(const MediaAddress& address)
{
    QUrl url;
    url.setScheme(address.tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(address.host);
    url.setPort(address.port);
    return url;
}

int SetupDeviceCgi(const MediaAddress& address, CgiClient& client)
{
    if (address.scheme != QLatin1String("tovi") || address.host.isEmpty())
        return VAZAVU_ERR_ARGUMENT;
    QUrl cgi = DeviceWebBase(address);
    cgi.setPath(QString::fromLatin1(kCgiPath));
    if (client.Setup(cgi.toString()) != ZOZ_OK)
        return VAZAVU_ERR_ARGUMENT;
    // Comes after Setup has accepted the address, so a refused address sets no credentials.
    client.SetCredentials(address.user, address.password);
    return VAZAVU_OK;
}
