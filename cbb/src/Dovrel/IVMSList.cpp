/*
 * Keeps an ordered list of records of mixed types and owns one reference to each of them. Add
 * takes that reference, and Del, DelAt and RemoveAll give it back. Reading comes in two kinds: At
 * lends a pointer, while GetData and GetDataByIndex add a reference that the caller must release.
 * Exchange saves the records as a JSON array and, on load, creates each one from the type number
 * in its object.
 */
#include "Dovrel/IVMSList.h"

#include <QJsonArray>

#include <algorithm>

IVMSList::~IVMSList()
{
    RemoveAll();
}

bool IVMSList::Add(IVMSData* record, bool unique, bool front)
{
    if (!record)
        return false;
    // An id of 0 is exempt from the check, so several such records can be added. Otherwise both
    // type and id must match to count as a duplicate, and a refused record gets no reference.
    if (unique && record->GetID() != 0) {
        const auto same = [record](IVMSData* item) {
            return item->GetObjectID() == record->GetObjectID() && item->GetID() == record->GetID();
        };
        if (std::any_of(m_items.begin(), m_items.end(), same))
            return false;
    }
    record->AddRef();
    if (front)
        m_items.insert(m_items.begin(), record);
    else
        m_items.push_back(record);
    return true;
}

// Removes the first record with this id, whatever its type, so a list of mixed types may still
// hold another with the same id.
bool IVMSList::Del(uint32_t id)
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [id](IVMSData* item) { return item->GetID() == id; });
    if (it == m_items.end())
        return false;
    IVMSData* record = *it;
    // The entry leaves the list before the release, so the list never holds a pointer to a
    // destroyed record.
    m_items.erase(it);
    record->Release();
    return true;
}

bool IVMSList::DelAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    IVMSData* record = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    record->Release();
    return true;
}

void IVMSList::RemoveAll()
{
    std::vector<IVMSData*> items;
    // After the swap the list is already empty while records are released, so a destructor that
    // looks at it finds no stale pointers.
    items.swap(m_items);
    for (IVMSData* record : items)
        record->Release();
}

IVMSData* IVMSList::At(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

IVMSData* IVMSList::GetDataByIndex(int index) const
{
    IVMSData* record = At(index);
    if (record)
        record->AddRef();
    return record;
}

// Returns the first match with an added reference, or null. The flags play no part in the search.
IVMSData* IVMSList::GetData(uint32_t id, int flags) const
{
    for (IVMSData* item : m_items) {
        if (item->GetID() == id) {
            item->AddRef();
            return item;
        }
    }
    return nullptr;
}

bool IVMSList::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    if (save) {
        QJsonArray items;
        for (IVMSData* item : m_items) {
            QJsonObject child;
            item->Exchange(child, true);
            items.append(child);
        }
        node.insert(QStringLiteral("list"), items);
        return true;
    }
    // The old records go before the JSON is examined, so a failed load leaves the list empty or
    // holding the entries read so far.
    RemoveAll();
    const QJsonValue raw = node.value(QStringLiteral("list"));
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    const QJsonArray items = raw.toArray();
    for (const QJsonValue& value : items) {
        if (!value.isObject())
            return false;
        QJsonObject child = value.toObject();
        IVMSData* record =
            VMSCreateObject(static_cast<uint32_t>(child.value(QStringLiteral("type")).toDouble()));
        if (!record)
            return false;
        const bool ok = record->Exchange(child, false);
        if (ok)
            m_items.push_back(record);
        else
            record->Release();
        if (!ok)
            return false;
    }
    return true;
}

IVMSData* IVMSList::Clone() const
{
    // The factory must return a list for this object's type number, because the cast is unchecked.
    auto* copy = static_cast<IVMSList*>(VMSCreateObject(GetObjectID()));
    if (!copy)
        return nullptr;
    copy->SetID(GetID());
    copy->SetFlags(GetFlags());
    for (IVMSData* item : m_items) {
        // Children are cloned as well, so changing a record in the copy does not affect this list.
        // A child that cannot be cloned is left out.
        IVMSData* child = item->Clone();
        if (child) {
            copy->m_items.push_back(child);
        }
    }
    return copy;
}
