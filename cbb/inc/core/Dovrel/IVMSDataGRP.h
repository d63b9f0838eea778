#pragma once

#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/IVMSDataGRPAlarmInItem.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

class IVMSDataDEV;
class IVMSList;

// A channel group with its video items (770) and alarm-input items (771, 772). Item getters lend the item
// (no reference added); it lives as long as the group holds it.
class IVMSDataGRP : public IVMSDataNamed
{
public:
    static constexpr uint32_t kDefaultGroupId = 99999999;
    // Kinds of change items sent with a modify.
    static constexpr int kChangeRemoved = 0;
    static constexpr int kChangeAdded = 1;

    static IVMSDataGRP* CreateObject() { return new IVMSDataGRP(); }

    // Id of the user who created the group.
    uint32_t GetOwner() const { return m_owner; }
    void SetOwner(uint32_t userId) { m_owner = userId; }
    uint32_t GetEMapBinderID() const { return m_emapBinderId; }
    void SetEMapBinderID(uint32_t id) { m_emapBinderId = id; }

    int GetVideoItemCount() const { return static_cast<int>(m_videoItems.size()); }
    IVMSDataGRPVideoItem* GetVideoItemByIndex(int index) const;
    IVMSDataGRPVideoItem* GetVideoItem(uint32_t id) const;
    int GetAlarmInItemCount() const { return static_cast<int>(m_alarmItems.size()); }
    IVMSDataGRPAlarmInItem* GetAlarmInItemByIndex(int index) const;
    IVMSDataGRPAlarmInItem* GetAlarmInItem(uint32_t id) const;
    // Item of that object type (770, 771, 772) and id, or null.
    IVMSDataGRPItem* GetItem(uint32_t objectType, uint32_t id) const;
    // Items of that object type on one device channel.
    std::vector<IVMSDataGRPItem*> GetItems(uint32_t objectType, uint32_t deviceId, int chnIndex) const;

    // Adds an item (the group keeps a reference); false when an item of that type and id is held.
    bool AddItem(IVMSDataGRPItem* item);
    bool DeleteItem(uint32_t objectType, uint32_t id);
    // Removes the items named by the list's elements (their object type and id); answers the count.
    int DeleteItem(const IVMSList* items);
    // Adds an item built from a video channel (1281), IP-speaker channel or alarm input (1282) of device.
    bool InsertItem(const IVMSDataDEV* device, const IVMSData* record);
    // One item per record of the list; answers the count added.
    int InsertList(const IVMSDataDEV* device, const IVMSList* records);
    void RemoveAllItems();

    // Change items: "object type,id" texts, kind 1 added, 0 removed.
    void ClearChangeItems() { m_changes.clear(); }
    void AddChangeItems(int kind, const QString& item);
    void SetChangeItems(int kind, const QStringList& items);
    QStringList GetChangeItems(int kind) const;

    // Drops the items of channel index 0 (recorders' zero channels).
    void FilterZeroChannel(bool filter = true);

    bool Exchange(QJsonObject& node, bool save) override;
    void Clear() override;

protected:
    IVMSDataGRP() : IVMSDataNamed(VMS_OBJ_GRP) {}
    ~IVMSDataGRP() override = default;

private:
    uint32_t m_owner = 0;
    uint32_t m_emapBinderId = 0;
    std::vector<RefPtr<IVMSDataGRPVideoItem>> m_videoItems;
    std::vector<RefPtr<IVMSDataGRPAlarmInItem>> m_alarmItems;
    std::map<int, QStringList> m_changes;
};
