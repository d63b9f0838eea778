/*
 * Holds one row's text, its own copy of the file descriptor and its children. AddChild builds the
 * tree from above, while the parent pointer and Row let the model find the way back up.
 */
#include "playback/filetree/RecordFileNode.h"

#include "Dovrel/IVMSArray.h"
#include "JXFSBase/CJXFileDesc.h"

namespace {
constexpr uint32_t kNodeKind = uint32_t(-1);
} // namespace

RecordFileNode::RecordFileNode()
    : IVMSData(kNodeKind), m_children(IVMSArray::CreateObject()), m_desc(new CJXFileDesc)
{
}

RecordFileNode::~RecordFileNode()
{
    delete m_desc;
}

RecordFileNode* RecordFileNode::Create(int kind, int level, const CJXFileDesc* desc, const QString& text,
                                       int key)
{
    auto* node = new RecordFileNode;
    node->kind = kind;
    node->level = level;
    node->text = text;
    node->key = key;
    if (desc)
        *node->m_desc = *desc;
    return node;
}

void RecordFileNode::AddChild(RecordFileNode* child)
{
    // Writing at index GetCount() appends. The parent pointer below is not counted, as a counted
    // one would tie parent and child in a cycle that never frees.
    m_children->Set(m_children->GetCount(), child);
    child->parent = this;
}

int RecordFileNode::ChildCount() const
{
    return m_children->GetCount();
}

RecordFileNode* RecordFileNode::Child(int row) const
{
    return static_cast<RecordFileNode*>(m_children->Get(row));
}

int RecordFileNode::Row() const
{
    if (!parent)
        return -1;
    // A linear search, so its cost grows with the number of siblings.
    for (int i = 0; i < parent->ChildCount(); ++i)
        if (parent->Child(i) == this)
            return i;
    return -1;
}

QString RecordFileNode::Uri() const
{
    return QString::fromUtf8(m_desc->GetUri().c_str());
}
