/*
 * Carries one event's device, type, code and for_init mark to or from JSON, after the base fields
 * have been exchanged successfully.
 */
#include "Dovrel/IVMSDataEVT.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataEVT::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("device"), m_device)
        .Field(QStringLiteral("evt_type"), m_type)
        .Field(QStringLiteral("code"), m_code)
        .Field(QStringLiteral("for_init"), m_forInit);
    return io.Ok();
}
