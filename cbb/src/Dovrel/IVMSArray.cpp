/*
 * Replaces entries by position or identity and hands them to another list, shared or cloned;
 * Replace finds the position and leaves the swap to Set.
 */
#include "Dovrel/IVMSArray.h"

#include "JXBase/RefPtr.h"

bool IVMSArray::Set(int pos, IVMSData* entry)
{
    if (!entry || pos < 0 || pos > GetCount())
        return false;
    // With 3 entries, pos 3 appends and pos 4 was refused above.
    if (pos == GetCount())
        return Add(entry);
    // Referenced before the old entry is released, so that setting an entry over itself cannot
    // destroy it.
    entry->AddRef();
    IVMSData* old = m_items[static_cast<size_t>(pos)];
    m_items[static_cast<size_t>(pos)] = entry;
    old->Release();
    return true;
}

int IVMSArray::Get(IVMSList* list, bool clone) const
{
    if (!list || list == this)
        return 0;
    int added = 0;
    for (IVMSData* item : m_items) {
        if (clone) {
            RefPtr<IVMSData> copy(item->Clone());
            if (copy && list->Add(copy.get()))
                ++added;
        } else if (list->Add(item)) {
            ++added;
        }
    }
    return added;
}

bool IVMSArray::Replace(IVMSData* entry)
{
    if (!entry)
        return false;
    for (int pos = 0; pos < GetCount(); ++pos) {
        const IVMSData* item = m_items[static_cast<size_t>(pos)];
        if (item->GetObjectID() == entry->GetObjectID() && item->GetID() == entry->GetID())
            return Set(pos, entry);
    }
    return false;
}
