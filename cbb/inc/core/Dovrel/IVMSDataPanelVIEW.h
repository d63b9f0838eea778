#pragma once

#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

// A saved view: name, owner, layout and one grid record per occupied window index. Grid getters lend the
// record (no reference added).
class IVMSDataPanelVIEW : public IVMSDataNamed
{
public:
    static constexpr uint32_t kDefaultLayoutId = 16;

    static IVMSDataPanelVIEW* CreateObject() { return new IVMSDataPanelVIEW(); }

    uint32_t GetUsrID() const { return m_usrId; }
    void SetUsrID(uint32_t id) { m_usrId = id; }
    uint32_t GetLayoutID() const { return m_layoutId; }
    void SetLayoutID(uint32_t id) { m_layoutId = id; }
    // The layout id names a customised layout (2563) rather than a system one.
    bool IsUserDefinedLayout() const { return m_userDefinedLayout; }
    void SetUserDefinedLayout(bool on) { m_userDefinedLayout = on; }

    const std::vector<RefPtr<IVMSDataPanelGrid>>& Grids() const { return m_grids; }
    int GetGridsCount() const { return static_cast<int>(m_grids.size()); }
    IVMSDataPanelGrid* GetGridByListIndex(int position) const;
    // Grid of a window index, or null.
    IVMSDataPanelGrid* GetGridByIndex(int windowIndex) const;
    std::vector<IVMSDataPanelGrid*> GetGridByGroup(uint32_t groupId) const;
    // Grids showing that group's channel (channel id = group video item id).
    std::vector<IVMSDataPanelGrid*> GetGridByChannel(uint32_t groupId, uint32_t chanId) const;
    // Largest window index held, -1 when empty.
    int MaxGridIndex() const;
    // Window indexes from 0 to MaxGridIndex without a grid.
    void EmptySlots(std::set<int>& empty) const;
    // Adds a reference to grid; it replaces a grid of the same window index.
    bool AddGrid(IVMSDataPanelGrid* grid);
    bool RemoveGridByIndex(int windowIndex);
    // Removes the grids of that group and channel index; answers the count.
    int RemoveGridByChannel(uint32_t groupId, int chanIndex);
    void RemoveAllGrids() { m_grids.clear(); }

    bool Exchange(QJsonObject& node, bool save) override;
    // Deep copy; the grids keep their in-memory fields.
    bool Copy(const IVMSData* source, int mode = 1) override;
    void Clear() override;
    int GetRelateObjectNum() const override { return 1; }
    uint32_t GetRelateObjectID(int index) const override
    {
        return index == 0 ? static_cast<uint32_t>(VMS_OBJ_USR) : 0u;
    }
    uint32_t GetRelateDataID(uint32_t objectType) const override
    {
        return objectType == VMS_OBJ_USR ? m_usrId : 0;
    }

protected:
    explicit IVMSDataPanelVIEW(uint32_t objectType = VMS_OBJ_PANEL_VIEW) : IVMSDataNamed(objectType) {}
    ~IVMSDataPanelVIEW() override = default;

    // Grids and layout of another view, deep-copied.
    void TakeGridsAndLayout(const IVMSDataPanelVIEW* view);

private:
    uint32_t m_usrId = 0;
    uint32_t m_layoutId = kDefaultLayoutId;
    bool m_userDefinedLayout = false;
    std::vector<RefPtr<IVMSDataPanelGrid>> m_grids;
};
