#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <vector>

// An ordered list of records; holds one reference per element.
class IVMSList : public IVMSData
{
public:
    static IVMSList* CreateObject() { return new IVMSList(); }

    // Adds a reference to record. unique = true skips a record whose id is already listed;
    // front = true inserts at the head.
    bool Add(IVMSData* record, bool unique = false, bool front = false);
    // Removes (and releases) the element with this id; false when none.
    bool Del(uint32_t id);
    bool DelAt(int index);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Hands out one reference; the caller releases it.
    IVMSData* GetDataByIndex(int index) const;
    // Borrowed pointer, no reference added.
    IVMSData* At(int index) const;
    // Hands out one reference to the element with this id, or null.
    IVMSData* GetData(uint32_t id, int flags = 0) const;

    // {"list": [record, ...]}; each element in its own kind's form with its "type".
    bool Exchange(QJsonObject& node, bool save) override;
    IVMSData* Clone() const override;
    void Clear() override
    {
        RemoveAll();
        SetID(0);
    }

protected:
    explicit IVMSList(uint32_t objectType = VMS_OBJ_LIST) : IVMSData(objectType) {}
    ~IVMSList() override;

    std::vector<IVMSData*> m_items;
};
