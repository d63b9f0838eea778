/*
 * Describes one logged-in user for a list and moves the entry to or from JSON.
 */
#include "Dovrel/IVMSDataOnlineUser.h"

#include "Dovrel/VMSJsonIO.h"

void IVMSDataOnlineUser::SetLoginType(const QString& type)
{
    // Only the exact text "CMS" is replaced; "cms" or "CMS/VMS" is stored as given. Exchange fills
    // the field without this step.
    m_loginType = type == QLatin1String("CMS") ? QStringLiteral("CMS/VMS") : type;
}

bool IVMSDataOnlineUser::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("index"), m_index)
        .Field(QStringLiteral("ip"), m_ip)
        .Field(QStringLiteral("user_name"), m_userName)
        .Field(QStringLiteral("login_time"), m_loginTime)
        .Field(QStringLiteral("login_type"), m_loginType);
    return io.Ok();
}
