#include "Dovrel/VMSCloudConfig.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSJsonIO.h"
#include "Dovrel/VMSUrlText.h"

bool VMSCloudConfig::GetCloudidUrl(const IVMSDataDEV* device, QString& url, const QString& user) const
{
    // Cleared before any check, so a false result leaves an empty url.
    url.clear();
    QString hostPort;
    if (!device || device->GetCloudID().isEmpty() || !VMSUrlText::HostPort(hostPort, m_server, m_port))
        return false;
    url = QStringLiteral("tovi://");
    if (!user.isEmpty())
        url += VMSUrlText::EncodeUserInfo(user) + QLatin1Char(':') + VMSUrlText::PasswordMask() +
               QLatin1Char('@');
    url += hostPort + QStringLiteral("/cloudid=") + VMSUrlText::EncodeUserInfo(device->GetCloudID());
    return true;
}

bool VMSCloudConfig::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("platform"), m_type)
        .Field(QStringLiteral("server"), m_server)
        .Field(QStringLiteral("port"), m_port)
        .Field(QStringLiteral("account"), m_account)
        .Field(QStringLiteral("account_pwd"), m_accountPwd);
    return io.Ok();
}
