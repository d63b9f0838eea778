#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSData.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>

// A node of the device and channel tree: one counted record (device 257, video channel 1281, alarm
// input 1282 or IP-speaker channel 1283) and its child nodes. The parent link is not owned.
class IVMSDataDevNode : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = 0xFFFFFFFF;

    // Adds a reference to record and releases the previous one.
    void SetData(IVMSData* record) { m_record = RefPtr<IVMSData>::Share(record); }
    IVMSData* GetData() const { return m_record.get(); }
    IVMSDataDevNode* GetParent() const { return m_parent; }
    void SetParent(IVMSDataDevNode* parent) { m_parent = parent; }

    // Each keeps one reference to the child and makes this node its parent.
    void AddChild(IVMSDataDevNode* child);
    void InsertChild(int position, IVMSDataDevNode* child);
    bool RemoveChild(IVMSDataDevNode* child);
    int ChildCount() const { return m_children->GetCount(); }
    IVMSDataDevNode* GetChild(int position) const;
    // The child nodes in their order (lent).
    const IVMSArray* GetChildren() const { return m_children.get(); }
    // Position among the parent's children; -1 without a parent or when not found.
    int RowInParent() const;
    // Where a child goes so that positive channel indexes stay in order.
    int InsertPosition(const IVMSDataDevNode* child) const;

    // Facts of the record by its kind (a null record gives the null answer).
    uint32_t GetDeviceID() const;
    int GetIndex() const;
    QString GetName() const;
    // 2 online, 1 offline; 0 when unknown.
    int GetStatus() const;
    // The device type code for a device, 0 for a video channel, 4 for an IP-speaker channel, -1 otherwise
    // (0 for a null record).
    int GetDevObjectType() const;

    // Drops the children, the parent link and the record.
    void Clear() override;

    // A new empty node with one reference.
    static IVMSDataDevNode* NewDevNode();

protected:
    IVMSDataDevNode() : IVMSData(kObjectType) {}
    ~IVMSDataDevNode() override;

private:
    IVMSDataDevNode* m_parent = nullptr;
    RefPtr<IVMSData> m_record;
    // made with the node, released when it goes
    RefPtr<IVMSArray> m_children{IVMSArray::CreateObject()};
};
