#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Position in a configuration list; null past the end.
using JXPOSITION = void*;

// Owning list of configuration items, walked with positions: GetHead, GetAt, GetNext.
template <class T> class CJXConfigList
{
public:
    CJXConfigList() = default;
    CJXConfigList(const CJXConfigList& other) { *this = other; }
    CJXConfigList& operator=(const CJXConfigList& other)
    {
        if (this != &other) {
            m_items.clear();
            for (const auto& item : other.m_items)
                m_items.push_back(std::make_unique<T>(*item));
        }
        return *this;
    }

    int GetCount() const { return static_cast<int>(m_items.size()); }
    JXPOSITION GetHead() const { return m_items.empty() ? nullptr : ToPosition(0); }
    JXPOSITION GetNext(JXPOSITION position) const
    {
        const size_t next = ToIndex(position) + 1;
        return next < m_items.size() ? ToPosition(next) : nullptr;
    }
    T* GetAt(JXPOSITION position) const
    {
        const size_t index = ToIndex(position);
        return position && index < m_items.size() ? m_items[index].get() : nullptr;
    }
    T* GetAtIndex(int index) const
    {
        return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }
    T* AddTail(const T& item)
    {
        m_items.push_back(std::make_unique<T>(item));
        return m_items.back().get();
    }
    void RemoveAll() { m_items.clear(); }

private:
    static JXPOSITION ToPosition(size_t index) { return reinterpret_cast<JXPOSITION>(index + 1); }
    static size_t ToIndex(JXPOSITION position) { return reinterpret_cast<uintptr_t>(position) - 1; }

    std::vector<std::unique_ptr<T>> m_items;
};
