/*
 * Adds a name and a right value to the base record's JSON form.
 */
#include "Dovrel/IVMSDataAuthority.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataAuthority::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name).Field(QStringLiteral("right"), m_right);
    return io.Ok();
}
