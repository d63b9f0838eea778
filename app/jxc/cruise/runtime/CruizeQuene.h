#pragma once

class IJXRef;

// One node of a circular queue: its neighbours and one reference-counted object (one reference held).
class CruizeQueneNode
{
public:
    CruizeQueneNode() = default;
    virtual ~CruizeQueneNode();
    CruizeQueneNode(const CruizeQueneNode&) = delete;
    CruizeQueneNode& operator=(const CruizeQueneNode&) = delete;

    // Releases the old object, keeps the new one with a reference; answers it.
    IJXRef* SetData(IJXRef* data);
    IJXRef* GetData() const { return m_data; }

    CruizeQueneNode* next = nullptr;
    CruizeQueneNode* previous = nullptr;

private:
    IJXRef* m_data = nullptr;
};

// A small circular queue of nodes (the tail is the head's previous node) with a logging walk. It owns the
// nodes it holds: Clear and the destructor destroy them; the unlinking operations hand them back.
class CruizeQuene
{
public:
    CruizeQuene() = default;
    virtual ~CruizeQuene();
    CruizeQuene(const CruizeQuene&) = delete;
    CruizeQuene& operator=(const CruizeQuene&) = delete;

    void PushBack(CruizeQueneNode* node);
    void PushFront(CruizeQueneNode* node);
    // Links node between position and its next node.
    void InsertAfter(CruizeQueneNode* position, CruizeQueneNode* node);
    void Unlink(CruizeQueneNode* node);
    // Unlinks a node of the queue and answers its former next node (null when the queue is empty now, or
    // when the node is not in the queue).
    CruizeQueneNode* Remove(CruizeQueneNode* node);
    CruizeQueneNode* PopFront();
    CruizeQueneNode* PopBack();
    // n + 1 moves along the next links from node (from the head when null, which takes one of the moves);
    // without wrap it stops at the tail.
    CruizeQueneNode* Next(CruizeQueneNode* node, int n, bool wrap) const;
    // The same along the previous links; without wrap it stops at the head.
    CruizeQueneNode* Previous(CruizeQueneNode* node, int n, bool wrap) const;
    CruizeQueneNode* Head() const { return m_head; }
    CruizeQueneNode* Tail() const { return m_head ? m_head->previous : nullptr; }
    int Count() const { return m_count; }
    void Clear();
    // Moves the head count nodes back and logs the ring from the new head.
    void ForwardRun(int count);

private:
    CruizeQueneNode* m_head = nullptr;
    int m_count = 0;
};
