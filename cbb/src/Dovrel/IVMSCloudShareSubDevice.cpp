/*
 * Moves a shared sub-device's code, powers, periods and weekdays to and from JSON, after the base
 * stage has handled type and id.
 */
#include "Dovrel/IVMSCloudShareSubDevice.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSCloudShareSubDevice::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("sub_code"), m_subCode)
        .Field(QStringLiteral("powers"), m_powers)
        .Field(QStringLiteral("periods"), m_periods)
        .Field(QStringLiteral("weekdays"), m_weekdays);
    return io.Ok();
}

IVMSData* IVMSCloudShareSubDevice::Clone() const
{
    IVMSCloudShareSubDevice* copy = CreateObject();
    // Copy goes through the JSON form, so a field left out of Exchange is also missing from
    // clones.
    copy->Copy(this, 1);
    return copy;
}
