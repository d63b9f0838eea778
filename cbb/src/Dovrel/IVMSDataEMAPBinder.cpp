/*
 * Ties a map to a group and keeps three lists of points placed on it, with JSON exchange for both
 * the binder and a point. The relation getters work as a pair: one gives an object type for an
 * index, the other the id stored for that type.
 */
#include "Dovrel/IVMSDataEMAPBinder.h"

#include "Dovrel/VMSJsonIO.h"

bool EMapPointItem::Exchange(QJsonObject& node, bool save)
{
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("id"), id)
        .Field(QStringLiteral("group_id"), groupId)
        .Field(QStringLiteral("x"), x)
        .Field(QStringLiteral("y"), y)
        .Field(QStringLiteral("z"), z)
        .Field(QStringLiteral("start_angle"), startAngle)
        .Field(QStringLiteral("end_angle"), endAngle)
        .Field(QStringLiteral("radius"), radius);
    return io.Ok();
}

// Empties the point lists but keeps the map and group ids, so the binding itself survives.
void IVMSDataEMAPBinder::ClearItems()
{
    m_videoChns.clear();
    m_alarmPorts.clear();
    m_hotZones.clear();
}

bool IVMSDataEMAPBinder::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("map_id"), m_mapId)
        .Field(QStringLiteral("group_id"), m_groupId)
        .Array(QStringLiteral("video_chns"), m_videoChns)
        .Array(QStringLiteral("alarm_ports"), m_alarmPorts)
        .Array(QStringLiteral("hot_zones"), m_hotZones);
    return io.Ok();
}

uint32_t IVMSDataEMAPBinder::GetRelateObjectID(int index) const
{
    return index == 0   ? static_cast<uint32_t>(VMS_OBJ_EMAP)
           : index == 1 ? static_cast<uint32_t>(VMS_OBJ_GRP)
                        : 0u;
}

uint32_t IVMSDataEMAPBinder::GetRelateDataID(uint32_t objectType) const
{
    // The map id is signed, so it is checked before the cast: -1 gives 0 here instead of
    // 4294967295.
    if (objectType == VMS_OBJ_EMAP)
        return m_mapId > 0 ? static_cast<uint32_t>(m_mapId) : 0;
    return objectType == VMS_OBJ_GRP ? m_groupId : 0;
}
