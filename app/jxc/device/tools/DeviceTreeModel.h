#pragma once

#include "device/tools/IVMSDataDevNode.h"

#include "JXBase/RefPtr.h"

#include <QAbstractItemModel>

// Item model of the device and channel tree over a root node; every index carries its node.
class DeviceTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Role under which an index answers the address of its record.
    static constexpr int kRecordRole = Qt::UserRole;

    explicit DeviceTreeModel(QObject* parent = nullptr);
    ~DeviceTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    virtual QModelIndex FindDeviceIndex(uint32_t deviceId) const;
    virtual QModelIndex FindIndex(const IVMSData* record, const QModelIndex& parent = QModelIndex()) const;

    // Takes a reference to node and answers the root index.
    QModelIndex SetRootNode(IVMSDataDevNode* node);
    IVMSDataDevNode* GetRootNode() const { return m_root.get(); }
    QModelIndex AppendNode(const QModelIndex& parent, IVMSDataDevNode* node);
    QModelIndex InsertNodeSorted(const QModelIndex& parent, IVMSDataDevNode* node);
    // An invalid index removes every row.
    bool RemoveNode(const QModelIndex& index);
    bool RemoveRecord(const IVMSData* record, const QModelIndex& parent = QModelIndex());
    void ReplaceNodeData(const QModelIndex& index, IVMSData* record);
    void Clear() { RemoveNode(QModelIndex()); }
    IVMSDataDevNode* FindDeviceNode(uint32_t deviceId) const;

private:
    IVMSDataDevNode* NodeOf(const QModelIndex& parent) const;
    QModelIndex InsertAt(const QModelIndex& parent, IVMSDataDevNode* node, bool sorted);

    RefPtr<IVMSDataDevNode> m_root;
};

// The node behind a valid index of the tree, else null.
IVMSDataDevNode* IndexToDevNode(const QModelIndex& index);
