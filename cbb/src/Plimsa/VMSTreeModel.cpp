/*
 * Presents a tree of IVMSDataHIR nodes to Qt views as an item model with one column. An index
 * carries its node as internal pointer: NodeByIndex goes from index to node, and IndexOfNode goes
 * back by searching the owner's children for the row. The root node has no index of its own; an
 * invalid index stands for it. Changes to the node tree have to pass through these methods,
 * because they wrap each one in the begin and end calls or layout signals that keep attached views
 * and persistent indexes in step.
 */
#include "Plimsa/VMSTreeModel.h"

#include "Plimsa/VMSRecordText.h"

#include "Dovrel/IVMSDataHIR.h"
#include "JXBase/RefPtr.h"

#include <vector>

VMSTreeModel::VMSTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    // The model holds one reference to m_root. It is released in the destructor, or by SetRoot
    // when another root takes its place.
    m_root = IVMSDataHIR::CreateObject();
}

VMSTreeModel::~VMSTreeModel()
{
    if (m_root)
        m_root->Release();
}

QModelIndex VMSTreeModel::SetRoot(IVMSDataHIR* root, bool showRoot)
{
    beginResetModel();
    // The new root gains its reference before the old one is released, so passing the current root
    // again cannot destroy it. A null root is replaced by a newly created node.
    if (root)
        root->AddRef();
    else
        root = IVMSDataHIR::CreateObject();
    IVMSDataHIR* old = m_root;
    m_root = root;
    if (old)
        old->Release();
    endResetModel();
    return QModelIndex();
}

IVMSDataHIR* VMSTreeModel::GetRoot(bool lend) const
{
    // With lend false the caller gets a reference of its own and has to release it. With lend true
    // the pointer is only borrowed from the model.
    if (!lend && m_root)
        m_root->AddRef();
    return m_root;
}

QModelIndex VMSTreeModel::AppendNode(const QModelIndex& parent, IVMSDataHIR* node)
{
    IVMSDataHIR* owner = NodeOrRoot(parent);
    // A node that already has a parent is refused, since it can sit in only one place of the tree.
    if (!owner || !node || node->GetParent())
        return QModelIndex();
    // Qt wants the row number before the change. An append lands at the current count: with 3
    // children, the new row is 3.
    const int row = owner->ChildCount();
    beginInsertRows(parent.isValid() ? parent : QModelIndex(), row, row);
    const bool added = owner->AppendChild(node);
    endInsertRows();
    return added ? createIndex(row, 0, node) : QModelIndex();
}

bool VMSTreeModel::ReplaceNode(IVMSDataHIR* oldNode, IVMSDataHIR* newNode, const QModelIndex& parent)
{
    if (!oldNode || !newNode || oldNode == newNode)
        return false;
    IVMSDataHIR* owner = oldNode->GetParent();
    const QModelIndex oldIndex = IndexOfNode(oldNode);
    if (!owner || !oldIndex.isValid())
        return false;
    const QModelIndex ownerIndex = IndexOfNode(owner);
    const int row = oldIndex.row();

    if (newNode->GetParent() == owner) {
        // Swap the two rows; only their own indexes move, their subtrees keep their rows.
        const int other = RowOf(newNode);
        const QModelIndex newIndex = createIndex(other, 0, newNode);
        emit layoutAboutToBeChanged({QPersistentModelIndex(ownerIndex)});
        // The later node leaves first, and the earlier place is filled first, so both positions
        // hold when they are used. Swapping B and D in A B C D gives first 1 and last 3: the
        // removals leave A C, D at 1 gives A D C, and B at 3 gives A D C B.
        const int first = qMin(row, other);
        IVMSDataHIR* firstNode = first == row ? oldNode : newNode;
        IVMSDataHIR* secondNode = first == row ? newNode : oldNode;
        // These references keep both nodes alive while they are outside the owner's child list.
        const RefPtr<IVMSDataHIR> keepFirst = RefPtr<IVMSDataHIR>::Share(firstNode);
        const RefPtr<IVMSDataHIR> keepSecond = RefPtr<IVMSDataHIR>::Share(secondNode);
        const int last = qMax(row, other);
        owner->RemoveChild(secondNode);
        owner->RemoveChild(firstNode);
        InsertChildAt(owner, secondNode, first);
        InsertChildAt(owner, firstNode, last);
        // In a layout change Qt leaves it to the model to move persistent indexes. Without these
        // two calls, a view's selection or expanded state would stay with the row instead of the
        // node.
        changePersistentIndex(oldIndex, createIndex(other, 0, oldNode));
        changePersistentIndex(newIndex, createIndex(row, 0, newNode));
        emit layoutChanged({QPersistentModelIndex(ownerIndex)});
        return true;
    }

    if (newNode->GetParent() && !RemoveNode(newNode))
        return false;
    // Indexes still point at oldNode until endRemoveRows has dropped them, so it must outlive its
    // removal from the owner.
    const RefPtr<IVMSDataHIR> keepOld = RefPtr<IVMSDataHIR>::Share(oldNode);
    beginRemoveRows(ownerIndex, row, row);
    owner->RemoveChild(oldNode);
    endRemoveRows();
    // The new node arrives as a fresh row at the old position, so selection or expansion of the
    // old node does not carry over.
    beginInsertRows(ownerIndex, row, row);
    InsertChildAt(owner, newNode, row);
    endInsertRows();
    return true;
}

bool VMSTreeModel::RemoveNode(const IVMSData* record, const QModelIndex& parent)
{
    IVMSDataHIR* owner = NodeOrRoot(parent);
    if (!owner || !record)
        return false;
    return RemoveNode(owner->Child(record, true));
}

bool VMSTreeModel::RemoveNode(IVMSDataHIR* node)
{
    // The index is invalid for null, for the root and for nodes of another tree. Past this check
    // the node has an owner inside this tree.
    const QModelIndex index = IndexOfNode(node);
    if (!index.isValid())
        return false;
    IVMSDataHIR* owner = node->GetParent();
    beginRemoveRows(IndexOfNode(owner), index.row(), index.row());
    owner->RemoveChild(node);
    endRemoveRows();
    return true;
}

void VMSTreeModel::Clear()
{
    const int count = m_root ? m_root->ChildCount() : 0;
    if (count == 0)
        return;
    beginRemoveRows(QModelIndex(), 0, count - 1);
    // The whole block of rows was announced at once. Taking children from the end means no
    // remaining child changes its position.
    while (m_root->ChildCount() > 0)
        m_root->RemoveChild(m_root->Child(m_root->ChildCount() - 1));
    endRemoveRows();
}

void VMSTreeModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

QModelIndex VMSTreeModel::index(const IVMSData* record, const QModelIndex& parent) const
{
    IVMSDataHIR* owner = NodeOrRoot(parent);
    if (!owner || !record)
        return QModelIndex();
    return IndexOfNode(owner->Child(record, true));
}

QModelIndex VMSTreeModel::IndexOfNode(const IVMSDataHIR* node) const
{
    if (!node || node == m_root)
        return QModelIndex();
    // Only nodes of this tree have an index.
    const IVMSDataHIR* top = node;
    while (top->GetParent())
        top = top->GetParent();
    if (top != m_root)
        return QModelIndex();
    return createIndex(RowOf(node), 0, const_cast<IVMSDataHIR*>(node));
}

IVMSDataHIR* VMSTreeModel::NodeByIndex(const QModelIndex& index) const
{
    // An internal pointer from another model would be something else than a node, so such an index
    // gives null.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<IVMSDataHIR*>(index.internalPointer());
}

IVMSData* VMSTreeModel::data(const QModelIndex& index) const
{
    IVMSDataHIR* node = NodeByIndex(index);
    return node ? node->GetData() : nullptr;
}

QModelIndex VMSTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return QModelIndex();
    IVMSDataHIR* owner = NodeOrRoot(parent);
    if (!owner || row >= owner->ChildCount())
        return QModelIndex();
    return createIndex(row, 0, owner->Child(row));
}

QModelIndex VMSTreeModel::parent(const QModelIndex& child) const
{
    IVMSDataHIR* node = NodeByIndex(child);
    if (!node)
        return QModelIndex();
    return IndexOfNode(node->GetParent());
}

int VMSTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    IVMSDataHIR* owner = NodeOrRoot(parent);
    return owner ? owner->ChildCount() : 0;
}

int VMSTreeModel::columnCount(const QModelIndex& parent) const
{
    return 1;
}

QVariant VMSTreeModel::data(const QModelIndex& index, int role) const
{
    IVMSDataHIR* node = NodeByIndex(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return RecordText(node->GetData());
    case Qt::DecorationRole:
        return NodeIcon(node);
    case kRecordRole:
        // The record pointer travels as a plain number without a reference, so a reader may use it
        // only while the record lives.
        return QVariant::fromValue<qint64>(reinterpret_cast<qintptr>(node->GetData()));
    default:
        return QVariant();
    }
}

Qt::ItemFlags VMSTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled;
    return m_editable ? flags | Qt::ItemIsEditable : flags;
}

QString VMSTreeModel::RecordText(const IVMSData* record) const
{
    return VMSRecordText(record);
}

QVariant VMSTreeModel::NodeIcon(const IVMSDataHIR* node) const
{
    return QVariant();
}

IVMSDataHIR* VMSTreeModel::NodeOrRoot(const QModelIndex& index) const
{
    // An index of another model is valid but yields null here; it does not fall back to the root.
    return index.isValid() ? NodeByIndex(index) : m_root;
}

int VMSTreeModel::RowOf(const IVMSDataHIR* node)
{
    // Null and a node without a parent both end in -1.
    const IVMSDataHIR* owner = node ? node->GetParent() : nullptr;
    for (int pos = 0; owner && pos < owner->ChildCount(); ++pos) {
        if (owner->Child(pos) == node)
            return pos;
    }
    return -1;
}

void VMSTreeModel::InsertChildAt(IVMSDataHIR* parent, IVMSDataHIR* node, int pos)
{
    // The node type appends only: take the tail off, append, put the tail back.
    std::vector<RefPtr<IVMSDataHIR>> tail;
    // Removing a child moves the next one to pos, so the same position is read each time.
    // Inserting X at 1 into A B C takes off B, then C, appends X and puts B and C back: A X B C. A
    // pos at or beyond the count is a plain append.
    while (parent->ChildCount() > pos) {
        IVMSDataHIR* child = parent->Child(pos);
        tail.push_back(RefPtr<IVMSDataHIR>::Share(child));
        parent->RemoveChild(child);
    }
    parent->AppendChild(node);
    for (const RefPtr<IVMSDataHIR>& child : tail)
        parent->AppendChild(child.get());
}
