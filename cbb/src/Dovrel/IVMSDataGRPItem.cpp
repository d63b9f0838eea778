/*
 * Common part of the group's items: which group, device and channel index an item belongs to, with
 * its name and state. Relation index 0 is the group and 1 the device; derived items add index 2
 * and pass the rest down to here.
 */
#include "Dovrel/IVMSDataGRPItem.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataGRPItem::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("group_id"), m_groupId)
        .Field(QStringLiteral("dev_id"), m_devId)
        .Field(QStringLiteral("chn_index"), m_chnIndex)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("state"), m_state);
    return io.Ok();
}

bool IVMSDataGRPItem::Copy(const IVMSData* source, int mode)
{
    if (!IVMSData::Copy(source, mode))
        return false;
    const auto* item = static_cast<const IVMSDataGRPItem*>(source);
    // The device's address, login and GUID are copied by hand because Exchange does not carry
    // them.
    m_devIp = item->m_devIp;
    m_devPort = item->m_devPort;
    m_devUser = item->m_devUser;
    m_devPwd = item->m_devPwd;
    m_devGuid = item->m_devGuid;
    return true;
}

uint32_t IVMSDataGRPItem::GetRelateObjectID(int index) const
{
    switch (index) {
    case 0:
        return VMS_OBJ_GRP;
    case 1:
        return VMS_OBJ_DEV;
    default:
        return 0;
    }
}

uint32_t IVMSDataGRPItem::GetRelateDataID(uint32_t objectType) const
{
    switch (objectType) {
    case VMS_OBJ_GRP:
        return m_groupId;
    case VMS_OBJ_DEV:
        return m_devId;
    default:
        return 0;
    }
}
