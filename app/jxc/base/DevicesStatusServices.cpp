#include "base/DevicesStatusServices.h"

#include "base/DataServer.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"

#include <QUrl>

namespace {
const QString kDefaultKeySetting = QStringLiteral("DeviceManager/DefaultAccessKey");
const QString kStreamUserSetting = QStringLiteral("DeviceManager/PreviewStreamUser");
// The values the settings have when the installation sets none.
constexpr char kDefaultKey[] = "5859606162636465";
constexpr char kTestCredential[] = "plomvax";

JXCHandle g_server = nullptr;
DevicesStatusServices::CgiResolver g_resolver;
DevicesStatusServices::OnlineResolver g_online;

// The address the running client gives for a stored device: the device page's answer, read from the
// server's current record (the tunnel address of a cloud device). Tools that run without the client read
// the server's current record themselves.
QString CurrentCgiUrl(uint32_t deviceId)
{
    if (g_resolver)
        return g_resolver(deviceId);
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return QString();
    RefPtr<IVMSData> record(JXCGetVMSObject(server, VMS_OBJ_DEV, deviceId));
    auto* stored = dynamic_cast<IVMSDataDEV*>(record.get());
    return stored && !stored->IsCloudTunnel() ? stored->GetDirectCgiUrl() : QString();
}
} // namespace

JXCHandle DevicesStatusServices::Server()
{
    return DataServer(g_server);
}

void DevicesStatusServices::SetServer(JXCHandle server)
{
    g_server = server;
}

void DevicesStatusServices::SetCgiResolver(CgiResolver resolver)
{
    g_resolver = std::move(resolver);
}

void DevicesStatusServices::SetOnlineResolver(OnlineResolver resolver)
{
    g_online = std::move(resolver);
}

int DevicesStatusServices::IsOnline(const IVMSDataDEV* device)
{
    if (!device)
        return 0;
    const int known = g_online ? g_online(device->GetID()) : -1;
    return known >= 0 ? known : device->IsOnline();
}

QString DevicesStatusServices::CgiUrl(const IVMSDataDEV* device)
{
    if (!device)
        return QString();
    // A stored device is asked only where its current record says: a copy the caller holds may name a
    // host the device has left, and the request carries the device's credentials. A device not stored
    // yet (a LAN answer) is asked where it has just answered from.
    const QString text = device->GetID() != 0 ? CurrentCgiUrl(device->GetID()) : device->GetDirectCgiUrl();
    if (text.isEmpty())
        return QString();
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    // Stored addresses carry no user information: the device's own credentials go in, encoded.
    if (url.userName().isEmpty() && !device->GetUser().isEmpty()) {
        url.setUserName(device->GetUser());
        url.setPassword(device->GetPwd());
    }
    return url.toString(QUrl::FullyEncoded);
}

QString DevicesStatusServices::DefaultAccessKey()
{
    return ZODUD::Customization().Value(kDefaultKeySetting, QLatin1String(kDefaultKey)).toString();
}

QString DevicesStatusServices::PreviewStreamUser()
{
    return ZODUD::Customization().Value(kStreamUserSetting, QLatin1String(kTestCredential)).toString();
}
