#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSData.h"
#include "JXBase/RefPtr.h"

#include <cstdint>

// A node of the group, view and cruise trees: a counted record, its children and display states.
// The parent is not owned. Program-defined kind (type 0xFFFFFFFF), never stored.
class IVMSDataHIR : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = 0xFFFFFFFF;

    static IVMSDataHIR* CreateObject() { return new IVMSDataHIR(); }

    // Adds a reference to record, releases the previous one.
    void SetData(IVMSData* record) { m_data = RefPtr<IVMSData>::Share(record); }
    IVMSData* GetData() const { return m_data.get(); }
    // The record with one reference added, or null; the caller releases it.
    IVMSData* GetSafeData() const;

    IVMSDataHIR* GetParent() const { return m_parent; }
    // Adds a reference to node and makes this its parent; front = true inserts at the head.
    bool AppendChild(IVMSDataHIR* node, bool front = false);
    bool RemoveChild(IVMSDataHIR* node);
    // Child whose record has the record's object type and id (deep = true searches the whole subtree).
    IVMSDataHIR* Child(const IVMSData* record, bool deep = false, int flags = 0) const;
    IVMSDataHIR* Child(int pos) const;
    IVMSArray* Children() const { return m_children.get(); }
    int ChildCount() const { return m_children->GetCount(); }

    int GetChnStatus() const { return m_chnStatus; }
    void SetChnStatus(int status) { m_chnStatus = status; }
    int GetPlayStatus() const { return m_playStatus; }
    void SetPlayStatus(int status) { m_playStatus = status; }
    int GetViewStatus() const { return m_viewStatus; }
    void SetViewStatus(int status) { m_viewStatus = status; }

    // The node's states and its record's JSON form (tree nodes are not stored).
    bool Exchange(QJsonObject& node, bool save) override;
    IVMSData* Clone() const override;
    void Clear() override;

protected:
    IVMSDataHIR() : IVMSData(kObjectType), m_children(IVMSArray::CreateObject()) {}
    ~IVMSDataHIR() override;

private:
    IVMSDataHIR* m_parent = nullptr;
    RefPtr<IVMSData> m_data;
    RefPtr<IVMSArray> m_children;
    int m_chnStatus = 0;
    int m_playStatus = 0;
    int m_viewStatus = 0;
};
