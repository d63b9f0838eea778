/*
 * Keeps an ordered list of file descriptions that it may or may not own. With m_owns set,
 * RemoveAll deletes the entries, so an owning list must be given a pointer just once. Neighbours
 * are found by the address of an entry, not by its content.
 */
#include "JXFSBase/CJXFileDescList.h"

#include <algorithm>

namespace {
constexpr int kErrArgument = -4;
}

int CJXFileDescList::Add(CJXFileDesc* desc)
{
    if (!desc)
        return kErrArgument;
    m_items.push_back(desc);
    return 0;
}

void CJXFileDescList::CopyFrom(const CJXFileDescList& other)
{
    if (&other == this)
        return;
    // Must run before m_owns changes, or entries that were merely borrowed would be deleted.
    RemoveAll();
    m_owns = true;
    for (const CJXFileDesc* desc : other.m_items)
        m_items.push_back(new CJXFileDesc(*desc));
}

// Adds copies of the files that touch the window, cut to it: 10:00 to 11:00 in a window from 10:30
// to 10:45 becomes 10:30 to 10:45. The copies are allocated here, so this list must own its
// entries for RemoveAll to free them, and other must be a different list.
void CJXFileDescList::AddClipped(const CJXFileDescList& other, const CJXTime& start, const CJXTime& end)
{
    for (const CJXFileDesc* file : other.m_items) {
        if (file->GetTimeE() < start || end < file->GetTimeS())
            continue;
        auto* copy = new CJXFileDesc(*file);
        if (copy->GetTimeS() < start)
            copy->SetTimeS(start);
        if (end < copy->GetTimeE())
            copy->SetTimeE(end);
        Add(copy);
    }
}

CJXFileDesc* CJXFileDescList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

int CJXFileDescList::IndexOf(const CJXFileDesc* desc) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), desc);
    return desc && it != m_items.end() ? static_cast<int>(it - m_items.begin()) : -1;
}

// Null for the last entry and for one not in the list.
CJXFileDesc* CJXFileDescList::GetNext(const CJXFileDesc* desc) const
{
    const int index = IndexOf(desc);
    return index >= 0 ? GetAt(index + 1) : nullptr;
}

CJXFileDesc* CJXFileDescList::GetPrev(const CJXFileDesc* desc) const
{
    const int index = IndexOf(desc);
    return index > 0 ? GetAt(index - 1) : nullptr;
}

void CJXFileDescList::RemoveAll()
{
    if (m_owns) {
        for (CJXFileDesc* desc : m_items)
            delete desc;
    }
    m_items.clear();
}

uint64_t CJXFileDescList::GetTotalSize() const
{
    uint64_t total = 0;
    for (const CJXFileDesc* desc : m_items)
        total += desc->GetLength();
    return total;
}
