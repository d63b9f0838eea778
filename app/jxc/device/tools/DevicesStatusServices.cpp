/*
 * Resolves the local server handle and a device's CGI address, letting values set by the caller
 * override the application object. CgiUrl tries its sources in order, checks the result and adds
 * credentials. The overrides are plain globals without a lock, so they should be set before other
 * threads use them.
 */
#include "device/tools/DevicesStatusServices.h"

#include "shell/CVMSApplication.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXString.h"
#include "Plimsa/Customization.h"

#include <QUrl>

namespace {
const QString kCgiPath = QStringLiteral("/wmkcgi/");
const QString kDefaultKeySetting = QStringLiteral("DeviceManager/DefaultAccessKey");
const QString kStreamUserSetting = QStringLiteral("DeviceManager/PreviewStreamUser");

JXCHandle g_server = nullptr;
DevicesStatusServices::CgiResolver g_resolver;

QString ApplicationCgiUrl(uint32_t deviceId)
{
    // A set resolver replaces the application entirely; if it answers an empty text, CgiUrl goes
    // on to the device's own record.
    if (g_resolver)
        return g_resolver(deviceId);
    CVMSApplication* app = CVMSApplication::GetApp();
    if (!app)
        return QString();
    CJXString url;
    app->GetDeviceCgiUrl(static_cast<int>(deviceId), url);
    return QString::fromUtf8(url.c_str());
}
} // namespace

JXCHandle DevicesStatusServices::Server()
{
    if (g_server)
        return g_server;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}

void DevicesStatusServices::SetServer(JXCHandle server)
{
    g_server = server;
}

void DevicesStatusServices::SetCgiResolver(CgiResolver resolver)
{
    g_resolver = std::move(resolver);
}

QString DevicesStatusServices::CgiUrl(const IVMSDataDEV* device)
{
    if (!device)
        return QString();
    QString text = ApplicationCgiUrl(device->GetID());
    if (text.isEmpty())
        text = device->GetCgiUrl();
    QUrl url;
    if (!text.isEmpty()) {
        // Strict parsing makes a malformed text an invalid URL, which ends in an empty answer
        // below; address and port are tried only when there was no text at all.
        url = QUrl(text, QUrl::StrictMode);
    } else if (!device->GetAddress().isEmpty() && device->GetIPPort() != 0) {
        url.setScheme(device->IsTls() ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(device->GetAddress());
        url.setPort(device->GetIPPort());
        url.setPath(kCgiPath);
    }
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    // Stored addresses carry no user information: the device's own credentials go in, encoded.
    if (url.userName().isEmpty() && !device->GetUser().isEmpty()) {
        // Credentials are set raw and encoded on output, so a password "a@b" appears as "a%40b"
        // and cannot be mistaken for the host separator.
        url.setUserName(device->GetUser());
        url.setPassword(device->GetPwd());
    }
    return url.toString(QUrl::FullyEncoded);
}

QString DevicesStatusServices::DefaultAccessKey()
{
    return ZODUD::Customization().Value(kDefaultKeySetting).toString();
}

QString DevicesStatusServices::PreviewStreamUser()
{
    return ZODUD::Customization().Value(kStreamUserSetting).toString();
}
