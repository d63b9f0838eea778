#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <cstdint>
#include <vector>

// A point placed on a map: a camera (770 item id), an alarm input (771 item id) or a hot zone (target
// binder id). Coordinates in picture pixels at zoom 1, angles in degrees.
struct EMapPointItem
{
    uint32_t id = 0;
    uint32_t groupId = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    double startAngle = 0;
    double endAngle = 0;
    int32_t radius = 0;
    bool Exchange(QJsonObject& node, bool save);
};

// Binds a map to a group and holds the points placed on it.
class IVMSDataEMAPBinder : public IVMSData
{
public:
    static IVMSDataEMAPBinder* CreateObject() { return new IVMSDataEMAPBinder(); }

    // 0 or less: no map.
    int32_t GetMapId() const { return m_mapId; }
    void SetMapId(int32_t id) { m_mapId = id; }
    uint32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(uint32_t id) { m_groupId = id; }

    int GetVideoChnCount() const { return static_cast<int>(m_videoChns.size()); }
    const EMapPointItem* FindVideoChnByIndex(int index) const { return At(m_videoChns, index); }
    void AddVideoChn(const EMapPointItem& item) { m_videoChns.push_back(item); }
    int GetAlarmPortCount() const { return static_cast<int>(m_alarmPorts.size()); }
    const EMapPointItem* FindAlarmPortByIndex(int index) const { return At(m_alarmPorts, index); }
    void AddAlarmPort(const EMapPointItem& item) { m_alarmPorts.push_back(item); }
    int GetHotZoneCount() const { return static_cast<int>(m_hotZones.size()); }
    const EMapPointItem* FindHotZoneByIndex(int index) const { return At(m_hotZones, index); }
    void AddHotZone(const EMapPointItem& item) { m_hotZones.push_back(item); }
    void ClearItems();

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 2; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    IVMSDataEMAPBinder() : IVMSData(VMS_OBJ_EMAP_BINDER) {}
    ~IVMSDataEMAPBinder() override = default;

private:
    static const EMapPointItem* At(const std::vector<EMapPointItem>& items, int index)
    {
        return index >= 0 && index < static_cast<int>(items.size()) ? &items[static_cast<size_t>(index)]
                                                                    : nullptr;
    }

    int32_t m_mapId = 0;
    uint32_t m_groupId = 0;
    std::vector<EMapPointItem> m_videoChns;
    std::vector<EMapPointItem> m_alarmPorts;
    std::vector<EMapPointItem> m_hotZones;
};
