#pragma once

#include <cstddef>
#include <deque>

// Ordered list that owns its items (deleted with the list or by RemoveAll/RemoveAt). RemoveHead hands
// the oldest item and its ownership to the caller. Not thread-safe: owners guard it.
template <class T> class CJXListP
{
public:
    explicit CJXListP(int blockSize = 16) {}
    ~CJXListP() { RemoveAll(); }
    CJXListP(const CJXListP&) = delete;
    CJXListP& operator=(const CJXListP&) = delete;

    void AddTail(T* item)
    {
        if (item)
            m_items.push_back(item);
    }
    void AddHead(T* item)
    {
        if (item)
            m_items.push_front(item);
    }
    // Null when empty.
    T* RemoveHead()
    {
        if (m_items.empty())
            return nullptr;
        T* item = m_items.front();
        m_items.pop_front();
        return item;
    }
    T* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
    T* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
    }
    void RemoveAt(int index)
    {
        if (index < 0 || index >= GetCount())
            return;
        delete m_items[static_cast<size_t>(index)];
        m_items.erase(m_items.begin() + index);
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll()
    {
        for (T* item : m_items)
            delete item;
        m_items.clear();
    }

private:
    std::deque<T*> m_items;
};
