/*
 * Carries an account change request to or from JSON, the base class's fields first; save picks the
 * direction.
 */
#include "Dovrel/IVMSCloudChange.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSCloudChange::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    // The flag word travels with the request (1 or 0xFFFFFFFF).
    uint32_t flags = GetFlags();
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("account_id"), m_accountId)
        .Field(QStringLiteral("account"), m_account)
        .Field(QStringLiteral("account_pwd"), m_accountPwd)
        .Field(QStringLiteral("enabled"), m_enabled)
        .Field(QStringLiteral("user_id"), m_userId)
        .Field(QStringLiteral("pwd_chg"), m_pwdChanged)
        .Field(QStringLiteral("flags"), flags);
    // Only a read that succeeded puts the word into the object; when saving, the local was just
    // the source.
    if (!save && io.Ok())
        SetFlags(flags);
    return io.Ok();
}
