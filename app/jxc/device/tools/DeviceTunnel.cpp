#include "device/tools/DeviceTunnel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXNetSDK/JXNetCloudApi.h"
#include "JXNetSDK/JXNetSDK.h"

#include <QUrl>

CloudTunnelTarget CloudTunnelTarget::Of(const IVMSDataDEV* device)
{
    CloudTunnelTarget target;
    if (!device || !device->IsCloudTunnel() || device->GetCloudID().isEmpty())
        return target;
    QString access;
    if (!device->GetDeviceURL(access))
        return target;
    const QUrl endpoint(access);
    if (endpoint.host().isEmpty() || endpoint.port() <= 0)
        return target;
    target.host = endpoint.host();
    target.port = endpoint.port();
    target.cloudId = device->GetCloudID();
    target.secure = device->GetCgiUrl().startsWith(QLatin1String("https"), Qt::CaseInsensitive);
    return target;
}

DeviceTunnel::DeviceTunnel(const CloudTunnelTarget& target, int timeoutMs) : m_secure(target.secure)
{
    if (!target.IsSet())
        return;
    int localPort = 0;
    if (JXNETSDKAcquireTunnel(target.host, target.port, target.cloudId,
                              target.secure ? kJXNetKindSecure : kJXNetKindPlain, &m_lease, &localPort,
                              timeoutMs) == JXNETSDK_OK)
        m_localPort = localPort;
}

DeviceTunnel::~DeviceTunnel()
{
    if (m_lease != 0)
        JXNETSDKReleaseTunnel(m_lease);
}

QString DeviceTunnel::CgiUrl() const
{
    if (!IsUp())
        return QString();
    return QStringLiteral("%1://127.0.0.1:%2/wmkcgi/")
        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_localPort);
}

QString DeviceTunnel::DeviceUrl() const
{
    if (!IsUp())
        return QString();
    return QStringLiteral("tovi://127.0.0.1:%1").arg(m_localPort) +
           (m_secure ? QStringLiteral("/tls=1") : QString());
}
