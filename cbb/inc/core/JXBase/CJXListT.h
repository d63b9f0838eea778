#pragma once

#include <cstddef>
#include <deque>

// Ordered list of values (pointers or small records), oldest first. Not thread-safe: owners guard it.
// The block-size argument of the callers is accepted for compatibility; storage grows as needed.
template <class T> class CJXListT
{
public:
    explicit CJXListT(int blockSize = 16) {}

    void AddTail(const T& value) { m_items.push_back(value); }
    void AddHead(const T& value) { m_items.push_front(value); }
    // The caller checks IsEmpty first.
    T RemoveHead()
    {
        T value = m_items.front();
        m_items.pop_front();
        return value;
    }
    T RemoveTail()
    {
        T value = m_items.back();
        m_items.pop_back();
        return value;
    }
    T& GetHead() { return m_items.front(); }
    T& GetTail() { return m_items.back(); }
    T& GetAt(int index) { return m_items[static_cast<size_t>(index)]; }
    const T& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
    void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
    // Index of the first equal value, or -1.
    int Find(const T& value) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] == value)
                return static_cast<int>(i);
        }
        return -1;
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll() { m_items.clear(); }

    typename std::deque<T>::iterator begin() { return m_items.begin(); }
    typename std::deque<T>::iterator end() { return m_items.end(); }
    typename std::deque<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::deque<T>::const_iterator end() const { return m_items.end(); }

private:
    std::deque<T> m_items;
};
