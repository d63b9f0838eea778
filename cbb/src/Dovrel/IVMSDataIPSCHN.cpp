/*
 * Holds a channel's device id, index, name, status and ability, and moves them to or from JSON
 * once the base fields have succeeded.
 */
#include "Dovrel/IVMSDataIPSCHN.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataIPSCHN::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("dev_id"), m_deviceId)
        .Field(QStringLiteral("chn_index"), m_index)
        .Field(QStringLiteral("chn_name"), m_name)
        .Field(QStringLiteral("status"), m_status)
        .Field(QStringLiteral("ability"), m_ability);
    return io.Ok();
}
