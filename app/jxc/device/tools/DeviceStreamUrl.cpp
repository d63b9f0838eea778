#include "device/tools/DeviceStreamUrl.h"

#include "Dovrel/VMSUrlText.h"

namespace {
const QString kScheme = QStringLiteral("tovi://");
const QString kPath = QStringLiteral("/mode=real&idc=%1&ids=%2");
const QString kTls = QStringLiteral("/tls=1");
const QString kStreamItem = QStringLiteral("&ids=%1");
} // namespace

DeviceStreamUrl::DeviceStreamUrl(const QString& user, const QString& password, const QString& address,
                                 int port, int channel, int stream, bool tls)
    : m_user(user), m_password(password), m_address(address), m_port(port), m_channel(channel),
      m_stream(stream), m_tls(tls)
{
}

QString DeviceStreamUrl::ToString() const
{
    QString hostPort;
    if (!VMSUrlText::HostPort(hostPort, m_address, m_port))
        return QString();
    return kScheme + VMSUrlText::UserInfo(m_user, m_password, true) + QLatin1Char('@') + hostPort +
           kPath.arg(m_channel).arg(m_stream) + (m_tls ? kTls : QString());
}

QString DeviceStreamUrl::SwitchStream(const QString& url, int from, int to)
{
    QString result = url;
    result.replace(kStreamItem.arg(from), kStreamItem.arg(to));
    return result;
}
