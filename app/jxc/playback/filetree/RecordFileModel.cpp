/*
 * Serves a tree of reference-counted nodes to Qt's item views. Each index carries a plain pointer
 * to its node, which NodeOf turns back into the node, so the index methods and the searches all
 * work on the same objects. Loading replaces the whole tree through Reload, inside a model reset,
 * so indexes taken before a load must not be used after it. The playing mark lives in the nodes
 * and is gone after a load as well.
 */
#include "playback/filetree/RecordFileModel.h"

#include "playback/filetree/RecordFileNode.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"

RecordFileModel::RecordFileModel(QObject* parent)
    : QAbstractItemModel(parent),
      m_root(RecordFileNode::Create(RecordFileNode::kRecord, 0, nullptr, QString(), 0))
{
}

RecordFileModel::~RecordFileModel() = default;

RecordFileNode* RecordFileModel::NodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root, so rowCount(QModelIndex()) counts the groups. Callers
    // that mean a visible row check isValid() first, or they would get the root.
    return index.isValid() ? static_cast<RecordFileNode*>(index.internalPointer()) : m_root.get();
}

QModelIndex RecordFileModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    RecordFileNode* node = NodeOf(parent);
    RecordFileNode* child = node ? node->Child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex RecordFileModel::parent(const QModelIndex& index) const
{
    RecordFileNode* node = index.isValid() ? NodeOf(index) : nullptr;
    // Group rows report no parent, because the root has no index of its own.
    if (!node || !node->parent || node->parent == m_root.get())
        return QModelIndex();
    return createIndex(node->parent->Row(), 0, node->parent);
}

int RecordFileModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    RecordFileNode* node = NodeOf(parent);
    return node ? node->ChildCount() : 0;
}

int RecordFileModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant RecordFileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::ToolTipRole)
        return QVariant();
    return NodeOf(index)->text;
}

template <class Fill> void RecordFileModel::Reload(Fill fill)
{
    // The reset must begin before the old root goes, since the views' indexes point into its
    // nodes. Within it fill can add nodes without announcing each insertion.
    beginResetModel();
    m_root.reset(RecordFileNode::Create(RecordFileNode::kRecord, 0, nullptr, QString(), 0));
    fill(m_root.get());
    endResetModel();
}

void RecordFileModel::Clear()
{
    Reload([](RecordFileNode*) {});
}

void RecordFileModel::LoadRecords(const CJXFileDescList* list, const QString& title)
{
    Reload([&](RecordFileNode* root) {
        if (!list || !list->GetHead())
            return;
        RefPtr<RecordFileNode> group(
            RecordFileNode::Create(RecordFileNode::kRecord, RecordFileNode::kGroup, nullptr, title, 0));
        root->AddChild(group.get());
        for (const CJXFileDesc* desc = list->GetHead(); desc; desc = list->GetNext(desc)) {
            const QString text = QStringLiteral("%1\n%2").arg(desc->GetTimeS().ToString(true),
                                                              desc->GetTimeE().ToString(true));
            RefPtr<RecordFileNode> file(
                RecordFileNode::Create(RecordFileNode::kRecord, RecordFileNode::kFile, desc, text, 0));
            group->AddChild(file.get());
        }
    });
}

void RecordFileModel::LoadPictures(const QMap<int, FileGroup>& groups)
{
    Reload([&](RecordFileNode* root) {
        for (auto entry = groups.constBegin(); entry != groups.constEnd(); ++entry) {
            const CJXFileDescList* list = entry->list;
            if (!list || !list->GetHead())
                continue;
            // The map key goes into the group and its files alike, so FindFile can narrow its
            // search to one group and a file row can name its group by itself.
            RefPtr<RecordFileNode> group(RecordFileNode::Create(
                RecordFileNode::kPicture, RecordFileNode::kGroup, nullptr, entry->name, entry.key()));
            root->AddChild(group.get());
            for (const CJXFileDesc* desc = list->GetHead(); desc; desc = list->GetNext(desc)) {
                RefPtr<RecordFileNode> file(
                    RecordFileNode::Create(RecordFileNode::kPicture, RecordFileNode::kFile, desc,
                                           desc->GetTimeS().ToString(true), entry.key()));
                group->AddChild(file.get());
            }
        }
    });
}

QModelIndex RecordFileModel::FindFile(const QString& uri, int key) const
{
    for (int g = 0; g < m_root->ChildCount(); ++g) {
        RecordFileNode* group = m_root->Child(g);
        // A record group has key 0, so passing 0 searches it too; a negative key searches all
        // groups.
        if (key >= 0 && group->key != key)
            continue;
        for (int f = 0; f < group->ChildCount(); ++f)
            if (group->Child(f)->Uri() == uri)
                return createIndex(f, 0, group->Child(f));
    }
    return QModelIndex();
}

QModelIndex RecordFileModel::FirstFile() const
{
    // Looking at the first group is enough, as neither loader adds a group without files.
    if (m_root->ChildCount() == 0 || m_root->Child(0)->ChildCount() == 0)
        return QModelIndex();
    return createIndex(0, 0, m_root->Child(0)->Child(0));
}

void RecordFileModel::SetPlaying(const QModelIndex& index)
{
    // An invalid index leaves chosen null, which matches no row and so clears the mark everywhere.
    // No dataChanged is emitted, so the caller has to repaint, as MarkPlaying does.
    RecordFileNode* chosen = index.isValid() ? NodeOf(index) : nullptr;
    for (int g = 0; g < m_root->ChildCount(); ++g) {
        RecordFileNode* group = m_root->Child(g);
        for (int f = 0; f < group->ChildCount(); ++f)
            group->Child(f)->playing = group->Child(f) == chosen;
    }
}
