/*
 * Loads or saves the fields of a device port as JSON, giving up before its own fields if the base
 * record fails.
 */
#include "Dovrel/IVMSDataPORT.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataPORT::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("dev_id"), m_deviceId)
        .Field(QStringLiteral("port_index"), m_index)
        .Field(QStringLiteral("port_name"), m_name)
        .Field(QStringLiteral("status"), m_status);
    return io.Ok();
}
