/*
 * Stores a cloud device's identity, naming, sharing and online state as JSON. Its token, user and
 * password stay out of that form, so they are absent from saved text and from comparisons, and
 * Copy moves them between objects directly.
 */
#include "Dovrel/IVMSDataCloudDev.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataCloudDev::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("cloudid"), m_cloudId)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("memo_name"), m_memoName)
        .Field(QStringLiteral("model"), m_model)
        .Field(QStringLiteral("dev_type"), m_type)
        .Field(QStringLiteral("domain"), m_domain)
        .Field(QStringLiteral("online"), m_online)
        .Field(QStringLiteral("from_share"), m_fromShare)
        .Field(QStringLiteral("share_state"), m_shareState)
        .Field(QStringLiteral("rq_device"), m_rqDevice)
        .Field(QStringLiteral("chn_num"), m_channelNum)
        .Field(QStringLiteral("share_switch"), m_shareSwitch)
        .Field(QStringLiteral("grouped"), m_grouped);
    return io.Ok();
}

bool IVMSDataCloudDev::Copy(const IVMSData* source, int mode)
{
    if (!IVMSData::Copy(source, mode))
        return false;
    // The base Copy has matched the object type by now, which is what the static_cast relies on.
    const auto* other = static_cast<const IVMSDataCloudDev*>(source);
    m_token = other->m_token;
    m_user = other->m_user;
    m_pwd = other->m_pwd;
    return true;
}

IVMSData* IVMSDataCloudDev::Clone() const
{
    // Creates the concrete type directly, and its Copy override brings the three members outside
    // JSON along.
    IVMSDataCloudDev* copy = CreateObject();
    copy->Copy(this, 1);
    return copy;
}
