/*
 * Keeps nodes in a ring where the head's previous link is the tail, so both ends are reached
 * without a search. Nodes come in through the pushes and InsertAfter, and leave singly through
 * Unlink, which Remove and the pops share. A ring has no null end, so walks over the whole queue
 * are bounded by m_count, which has to stay in step with the links.
 */
#include "cruise/runtime/CruizeQuene.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/IJXRef.h"

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr char kWalk[] = "CruizeQuene::ForwardRun";
} // namespace

CruizeQueneNode::~CruizeQueneNode()
{
    if (m_data)
        m_data->Release();
}

IJXRef* CruizeQueneNode::SetData(IJXRef* data)
{
    // The new reference is taken before the old one is dropped, so setting the object already held
    // cannot destroy it in between.
    if (data)
        data->AddRef();
    if (m_data)
        m_data->Release();
    m_data = data;
    return m_data;
}

CruizeQuene::~CruizeQuene()
{
    Clear();
}

void CruizeQuene::PushBack(CruizeQueneNode* node)
{
    if (!node)
        return;
    node->next = node;
    node->previous = node;
    ++m_count;
    if (!m_head) {
        m_head = node;
        return;
    }
    // With A and B in the ring and C pushed, the tail B has to be read before A's previous link is
    // overwritten.
    CruizeQueneNode* tail = m_head->previous;
    tail->next = node;
    node->previous = tail;
    node->next = m_head;
    m_head->previous = node;
}

void CruizeQuene::PushFront(CruizeQueneNode* node)
{
    if (!node)
        return;
    // The place after the tail is also the place before the head, so only the head pointer has to
    // move afterwards.
    PushBack(node);
    m_head = node;
}

void CruizeQuene::InsertAfter(CruizeQueneNode* position, CruizeQueneNode* node)
{
    if (!node || !position)
        return;
    node->previous = position;
    node->next = position->next;
    position->next->previous = node;
    position->next = node;
    // counted as the pushes count: Count, Clear and Remove walk by the count
    ++m_count;
}

// The node must be linked in this queue, as its neighbours are used unchecked. It is not deleted
// here.
void CruizeQuene::Unlink(CruizeQueneNode* node)
{
    if (!node)
        return;
    --m_count;
    if (node->next == node) {
        m_head = nullptr;
        m_count = 0;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (m_head == node)
            m_head = node->next;
    }
    node->next = nullptr;
    node->previous = nullptr;
}

CruizeQueneNode* CruizeQuene::Remove(CruizeQueneNode* node)
{
    CruizeQueneNode* at = m_head;
    for (int i = 0; at && i < m_count; ++i, at = at->next) {
        if (at != node)
            continue;
        // Read before Unlink clears the links. A sole node is its own next, hence the null answer
        // once the head is gone.
        CruizeQueneNode* following = node->next;
        Unlink(node);
        return m_head ? following : nullptr;
    }
    return nullptr;
}

CruizeQueneNode* CruizeQuene::PopFront()
{
    CruizeQueneNode* node = m_head;
    Unlink(node);
    return node;
}

CruizeQueneNode* CruizeQuene::PopBack()
{
    CruizeQueneNode* node = Tail();
    Unlink(node);
    return node;
}

CruizeQueneNode* CruizeQuene::Next(CruizeQueneNode* node, int n, bool wrap) const
{
    // In a ring A, B, C: Next(nullptr, 0) gives A, Next(A, 0) gives B, and Next(A, 2) gives C
    // without wrap but A with it.
    int moves = n + 1;
    if (!node) {
        node = m_head;
        --moves;
    }
    for (; node && moves > 0; --moves) {
        if (!wrap && node == Tail())
            break;
        node = node->next;
    }
    return node;
}

CruizeQueneNode* CruizeQuene::Previous(CruizeQueneNode* node, int n, bool wrap) const
{
    int moves = n + 1;
    if (!node) {
        node = m_head;
        --moves;
    }
    for (; node && moves > 0; --moves) {
        if (!wrap && node == m_head)
            break;
        node = node->previous;
    }
    return node;
}

void CruizeQuene::Clear()
{
    CruizeQueneNode* node = m_head;
    for (int i = 0; node && i < m_count; ++i) {
        // After the last node this points at the deleted head; the count ends the loop before it
        // is used.
        CruizeQueneNode* following = node->next;
        delete node;
        node = following;
    }
    m_head = nullptr;
    m_count = 0;
}

void CruizeQuene::ForwardRun(int count)
{
    VMSDBG_Printf_f(kLogMask, 1, kWalk, "[1]-------F r H %p\n", static_cast<void*>(m_head));
    // No node is relinked: A, B, C with a count of 1 reads C, A, B afterwards.
    for (int i = 0; m_head && i < count && m_head->previous; ++i)
        m_head = m_head->previous;
    VMSDBG_Printf_f(kLogMask, 2, kWalk, "-------F r H-------begin\n");
    CruizeQueneNode* node = m_head;
    for (int i = 0; node && i < m_count; ++i, node = node->next)
        VMSDBG_Printf_f(kLogMask, 1, kWalk, "-------F r H %p\n", static_cast<void*>(node));
    VMSDBG_Printf_f(kLogMask, 2, kWalk, "---------------------------\n");
}
