/*
 * Presents a tree of IVMSDataPLIB nodes to Qt views. Indexes carry a raw node pointer, so row
 * counts, parents and texts are read from the nodes on demand and no second copy of the tree is
 * kept. Whether the root is shown decides what the top level is: the root itself, or its children.
 * Structural changes go through InsertNode and RemoveNode, which change the nodes between Qt's
 * begin and end calls so that views stay in step.
 */
#include "lpr/models/LprPLibModel.h"

#include "lpr/records/IVMSDataPLIB.h"

#include <QIcon>

namespace {
constexpr char kGroupIcon[] = ":res/default/image/group/group.png";

// Null for a null node and for a child that is not an IVMSDataPLIB, so callers that test the
// result need no check of their own.
IVMSDataPLIB* Child(const IVMSDataPLIB* node, int row)
{
    return node ? dynamic_cast<IVMSDataPLIB*>(node->GetChild(row)) : nullptr;
}
} // namespace

LprPLibModel::LprPLibModel(QObject* parent) : QAbstractItemModel(parent) {}

LprPLibModel::~LprPLibModel() = default;

IVMSDataPLIB* LprPLibModel::NodeOf(const QModelIndex& index)
{
    // The pointer is the one index() and parent() stored through createIndex, so only this model's
    // own indexes may come here; a proxy's index must be mapped to its source first.
    return index.isValid() ? static_cast<IVMSDataPLIB*>(index.internalPointer()) : nullptr;
}

void LprPLibModel::SetRootNode(IVMSDataPLIB* root, bool showRoot)
{
    m_root = RefPtr<IVMSDataPLIB>::Share(root);
    m_showRoot = showRoot;
}

void LprPLibModel::InsertNode(const QModelIndex& parent, IVMSDataPLIB* node)
{
    // An invalid parent stands for the root node, which is how the top level is addressed while
    // the root is hidden.
    IVMSDataPLIB* under = parent.isValid() ? NodeOf(parent) : m_root.get();
    if (!node || !under)
        return;
    // The new node goes last, so its row is the child count before the add: with two children it
    // is announced as row 2.
    const int row = under->GetChildCount();
    beginInsertRows(parent, row, row);
    under->AddChild(node);
    endInsertRows();
}

bool LprPLibModel::RemoveNode(const QModelIndex& index)
{
    if (index.isValid()) {
        IVMSDataPLIB* node = NodeOf(index);
        IVMSDataPLIB* parentNode = node ? node->GetParent() : nullptr;
        const QModelIndex parentIndex = parent(index);
        // A node is taken out through its parent, so one without a parent is refused, as is a
        // stale row past the end.
        if (!parentNode || index.row() >= rowCount(parentIndex))
            return false;
        beginRemoveRows(parentIndex, index.row(), index.row());
        parentNode->RemoveChild(node);
        endRemoveRows();
        return true;
    }
    const int top = rowCount();
    // With no rows the range below would run from 0 to -1, which beginRemoveRows does not accept.
    if (top == 0)
        return false;
    beginRemoveRows(QModelIndex(), 0, top - 1);
    while (m_root->GetChildCount() > 0)
        m_root->RemoveChild(Child(m_root.get(), 0));
    m_root->Clear();
    endRemoveRows();
    return true;
}

// Goes through the whole subtree, children first. For a stored count of 40, value -1 gives 39 when
// relative; value 12 gives 12 when not. The node must not be null.
void LprPLibModel::UpdateCount(IVMSDataPLIB* node, bool relative, int value)
{
    for (int i = 0; i < node->GetChildCount(); ++i)
        UpdateCount(Child(node, i), relative, value);
    if (node->GetLibraryId() == m_current)
        node->SetCount(relative ? node->GetCount() + value : value);
}

void LprPLibModel::UpdateCurrentLibraryCount(bool relative, int value)
{
    if (m_root)
        UpdateCount(m_root.get(), relative, value);
}

int LprPLibModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root)
        return 0;
    if (parent.isValid())
        return NodeOf(parent)->GetChildCount();
    return m_showRoot ? 1 : m_root->GetChildCount();
}

int LprPLibModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QModelIndex LprPLibModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || !m_root)
        return QModelIndex();
    if (parent.isValid()) {
        IVMSDataPLIB* child = Child(NodeOf(parent), row);
        return child ? createIndex(row, 0, child) : QModelIndex();
    }
    if (m_showRoot)
        return createIndex(0, 0, m_root.get());
    IVMSDataPLIB* child = Child(m_root.get(), row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex LprPLibModel::parent(const QModelIndex& child) const
{
    if (!m_root || !child.isValid() || rowCount() == 0)
        return QModelIndex();
    IVMSDataPLIB* up = NodeOf(child)->GetParent();
    // A hidden root must not surface as an index, so its children report no parent, matching the
    // top level that index() builds.
    if (!up || (!m_showRoot && up == m_root.get()))
        return QModelIndex();
    const int position = up->GetPosition();
    // A negative row would make the index invalid, so a node without a position is given row 0.
    return createIndex(position < 0 ? 0 : position, 0, up);
}

QVariant LprPLibModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_root)
        return QVariant();
    const IVMSDataPLIB* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole: {
        // A negative library id marks a node that counts its children; other nodes show their
        // stored count.
        const int count = node->GetLibraryId() < 0 ? node->GetChildCount() : node->GetCount();
        return node->GetName() + QStringLiteral("(%1)").arg(count);
    }
    case Qt::DecorationRole:
        return QIcon(QString::fromLatin1(kGroupIcon));
    // The bare name, so that an editor does not open with the count in its text.
    case Qt::EditRole:
        return node->GetName();
    default:
        return QVariant();
    }
}

bool LprPLibModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::EditRole)
        NodeOf(index)->SetName(value.toString());
    return true;
}

Qt::ItemFlags LprPLibModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}
