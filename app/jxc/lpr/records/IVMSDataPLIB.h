#pragma once

#include "Dovrel/IVMSData.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <vector>

// A node of a plate-library tree, kept by the client only (object type -1, never stored): a grouping node
// (flags 0; the root, a device) or a plate library of a device (flags 1) with its identifier.
class IVMSDataPLIB : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = 0xFFFFFFFFu;
    static constexpr uint32_t kLibraryNode = 1;

    IVMSDataPLIB() : IVMSData(kObjectType) {}

    QString GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetLibraryId() const { return m_libraryId; }
    void SetLibraryId(int id) { m_libraryId = id; }
    uint32_t GetNodeFlags() const { return m_nodeFlags; }
    void SetNodeFlags(uint32_t flags) { m_nodeFlags = flags; }
    bool IsLibrary() const { return m_nodeFlags != 0; }

    // Appends a child (the tree takes a reference of its own) and answers it.
    IVMSDataPLIB* AddChild(IVMSDataPLIB* child);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    IVMSData* GetChild(int index) const;
    // A child's position under its parent, -1 for a top node.
    int GetPosition() const { return m_position; }

protected:
    ~IVMSDataPLIB() override = default;

private:
    QString m_name;
    int m_libraryId = 0;
    uint32_t m_nodeFlags = 0;
    int m_position = -1;
    std::vector<RefPtr<IVMSData>> m_children;
};
