#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSData.h"
#include "JXBase/RefPtr.h"

#include <QString>

class IVMSDataDEV;

// The plate pages' records are kept by the client only: object type -1, never stored, no form of their own.
constexpr uint32_t kPlateRecordType = 0xFFFFFFFFu;

// A node of a plate-library tree: a device, or one plate library on it. The parent holds its children; a
// child does not hold its parent.
class IVMSDataPLIB : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = kPlateRecordType;
    // Node flags of the quick add's and the record pages' trees: any non-zero value is a library.
    static constexpr int kLibraryNode = 1;

    IVMSDataPLIB() : IVMSData(kObjectType), m_children(IVMSArray::CreateObject()) {}

    IVMSDataPLIB* GetParent() const { return m_parent; }
    // The parent does not hold the node: AddChild sets it too.
    void SetParent(IVMSDataPLIB* parent) { m_parent = parent; }
    IVMSDataDEV* GetDevice() const { return m_device; }
    void SetDevice(IVMSDataDEV* device) { m_device = device; }
    int GetLibraryId() const { return m_libraryId; }
    void SetLibraryId(int id) { m_libraryId = id; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    int GetNodeFlags() const { return m_nodeFlags; }
    void SetNodeFlags(int flags) { m_nodeFlags = flags; }
    bool IsLibrary() const { return m_nodeFlags != 0; }
    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // Appends a child (the tree takes a reference of its own) and answers it.
    IVMSDataPLIB* AddChild(IVMSDataPLIB* child);
    int GetChildCount() const { return m_children->GetCount(); }
    // Null outside the children.
    IVMSData* GetChild(int index) const;
    // The node's place among its parent's children, -1 for a top node.
    int GetPosition() const;
    bool RemoveChild(IVMSDataPLIB* child);

protected:
    ~IVMSDataPLIB() override;

private:
    IVMSDataPLIB* m_parent = nullptr;
    IVMSDataDEV* m_device = nullptr;
    RefPtr<IVMSArray> m_children;
    int m_libraryId = -1;
    int m_count = 0;
    int m_nodeFlags = 0;
    QString m_name;
};
