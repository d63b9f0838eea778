#pragma once

#include "Dovrel/IVMSList.h"

#include <vector>

// An array of records with positional access; holds one reference per element.
class IVMSArray : public IVMSList
{
public:
    static IVMSArray* CreateObject() { return new IVMSArray(); }

    // Replaces the element at pos (adds a reference to entry, releases the old one); pos == count appends.
    bool Set(int pos, IVMSData* entry);
    // Lent element at pos, or null.
    IVMSData* Get(int pos) const { return At(pos); }
    // Appends the elements to list: the same records (clone false) or clones (clone true); answers the count.
    int Get(IVMSList* list, bool clone) const;
    // Replaces the element whose object type and id match entry's; false when none.
    bool Replace(IVMSData* entry);
    const std::vector<IVMSData*>& GetTable() const { return m_items; }

protected:
    IVMSArray() : IVMSList(VMS_OBJ_ARRAY) {}
    ~IVMSArray() override = default;
};
