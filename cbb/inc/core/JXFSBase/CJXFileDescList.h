#pragma once

#include "JXFSBase/CJXFileDesc.h"

#include <cstdint>
#include <vector>

// An ordered list of file descriptors. A list made with owns = 1 deletes its items (the usual kind); one
// made with 0 only points at descriptors that live elsewhere. Not thread-safe: owners guard it.
class CJXFileDescList
{
public:
    explicit CJXFileDescList(int owns = 1) : m_owns(owns != 0) {}
    ~CJXFileDescList() { RemoveAll(); }
    CJXFileDescList(const CJXFileDescList&) = delete;
    CJXFileDescList& operator=(const CJXFileDescList&) = delete;

    // Appends the item (the list takes it when it owns its items). -4 for null.
    int Add(CJXFileDesc* desc);
    int AddTail(CJXFileDesc* desc) { return Add(desc); }
    // Appends a copy of the item.
    int AddCopy(const CJXFileDesc& desc) { return Add(new CJXFileDesc(desc)); }
    // Replaces the items by copies of other's (this list then owns them).
    void CopyFrom(const CJXFileDescList& other);
    // Appends copies of other's items that overlap start..end, each cut to that span: a clip around a
    // moment plays and downloads no more than the span.
    void AddClipped(const CJXFileDescList& other, const CJXTime& start, const CJXTime& end);

    CJXFileDesc* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
    CJXFileDesc* GetTail() const { return m_items.empty() ? nullptr : m_items.back(); }
    CJXFileDesc* GetAt(int index) const;
    // The item after (before) the given one of this list; null at the end or for an item not in the list.
    CJXFileDesc* GetNext(const CJXFileDesc* desc) const;
    CJXFileDesc* GetPrev(const CJXFileDesc* desc) const;
    int IndexOf(const CJXFileDesc* desc) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAll();
    // Sum of the items' lengths in bytes.
    uint64_t GetTotalSize() const;

    std::vector<CJXFileDesc*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CJXFileDesc*>::const_iterator end() const { return m_items.end(); }

private:
    bool m_owns;
    std::vector<CJXFileDesc*> m_items;
};
