#pragma once

#include <QAbstractItemModel>
#include <QString>

class IVMSData;
class IVMSDataHIR;

// Tree model over hierarchy nodes (IVMSDataHIR): each index carries its node as internal pointer, the
// node's record is shown by name and handed out at role 256 as its address (64-bit integer).
// The model holds one reference to the root; the nodes hold their children.
class VMSTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int kRecordRole = Qt::UserRole;

    explicit VMSTreeModel(QObject* parent = nullptr);
    ~VMSTreeModel() override;

    // Installs root (adds a reference; null installs a new empty node) and answers the root index
    // (invalid: the root itself is never shown). showRoot is accepted for callers and ignored.
    QModelIndex SetRoot(IVMSDataHIR* root, bool showRoot = false);
    // The root node; lend = true lends it (no reference added), false adds one for the caller.
    IVMSDataHIR* GetRoot(bool lend = true) const;

    // Appends node under parent's node (the root for an invalid parent); answers its index.
    QModelIndex AppendNode(const QModelIndex& parent, IVMSDataHIR* node);
    // Puts newNode where oldNode is. When newNode already sits under the same parent the two swap
    // places (so a caller can reorder the shown nodes one position at a time).
    bool ReplaceNode(IVMSDataHIR* oldNode, IVMSDataHIR* newNode, const QModelIndex& parent = QModelIndex());
    // Removes the node holding record, searched in the whole subtree of parent.
    bool RemoveNode(const IVMSData* record, const QModelIndex& parent);
    bool RemoveNode(IVMSDataHIR* node);
    // Removes every node under the root.
    void Clear();
    // Tells the views to read the tree again (after nodes were changed on the nodes themselves).
    void Refresh();
    // Rows open an editor when a view asks for one (views that rename records in place).
    void SetEditable(bool editable) { m_editable = editable; }

    // Index of the node holding record (same object type and id) in the subtree of parent.
    QModelIndex index(const IVMSData* record, const QModelIndex& parent) const;
    QModelIndex IndexOfNode(const IVMSDataHIR* node) const;
    IVMSDataHIR* NodeByIndex(const QModelIndex& index) const;
    // The record of index (lent), or null.
    IVMSData* data(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // Display text of a record: its name.
    virtual QString RecordText(const IVMSData* record) const;
    // Decoration of a node; none by default.
    virtual QVariant NodeIcon(const IVMSDataHIR* node) const;

private:
    IVMSDataHIR* NodeOrRoot(const QModelIndex& index) const;
    static int RowOf(const IVMSDataHIR* node);
    // Puts node at pos among parent's children (pos == count appends).
    static void InsertChildAt(IVMSDataHIR* parent, IVMSDataHIR* node, int pos);

    IVMSDataHIR* m_root = nullptr;
    bool m_editable = false;
};
