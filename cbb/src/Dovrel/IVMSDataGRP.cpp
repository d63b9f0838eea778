/*
 * Keeps a group's members in two lists, one for video items and one for both kinds of alarm items,
 * together with lists of changes by kind. Members are built from a device's channel and port
 * records by InsertItem, or passed in ready made, and both ways end in AddItem, which stamps the
 * group's id on them. Loading fills the lists directly from JSON instead. The lists hold counted
 * references, while the getters return plain pointers that add none.
 */
#include "Dovrel/IVMSDataGRP.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

#include <algorithm>

namespace {
// Linear search that returns the first match or null. Items are dereferenced unchecked, so the
// lists must not hold null references.
template <class T> T* FindById(const std::vector<RefPtr<T>>& items, uint32_t id)
{
    for (const RefPtr<T>& item : items) {
        if (item->GetID() == id)
            return item.get();
    }
    return nullptr;
}

template <class T> T* AtIndex(const std::vector<RefPtr<T>>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<size_t>(index)].get();
}

template <class T> bool WriteItems(QJsonObject& node, const QString& key, const std::vector<RefPtr<T>>& items)
{
    QJsonArray array;
    for (const RefPtr<T>& item : items) {
        QJsonObject child;
        item->Exchange(child, true);
        array.append(child);
    }
    node.insert(key, array);
    return true;
}

// Reads items; each element names its own object type so that 771 and 772 can share a list.
template <class T>
bool ReadItems(const QJsonObject& node, const QString& key, std::vector<RefPtr<T>>& items,
               std::initializer_list<uint32_t> allowed)
{
    // The old items go first, so a missing or null key counts as success with an empty list. A
    // failure further down leaves the items read up to that point in the list.
    items.clear();
    const QJsonValue raw = node.value(key);
    if (raw.isUndefined() || raw.isNull())
        return true;
    if (!raw.isArray())
        return false;
    for (const QJsonValue& entry : raw.toArray()) {
        QJsonObject child = entry.toObject();
        // An element without a numeric type gets the first allowed one, which for alarm items is
        // VMS_OBJ_GRP_ALARMIN_ITEM.
        const uint32_t type =
            static_cast<uint32_t>(child.value(QStringLiteral("type")).toDouble(*allowed.begin()));
        if (!entry.isObject() || std::find(allowed.begin(), allowed.end(), type) == allowed.end())
            return false;
        // The cast is unchecked, so each type in the allowed list must be one for which
        // VMSCreateObject makes a T.
        RefPtr<T> item(static_cast<T*>(VMSCreateObject(type)));
        if (!item || !item->Exchange(child, false))
            return false;
        items.push_back(item);
    }
    return true;
}
} // namespace

IVMSDataGRPVideoItem* IVMSDataGRP::GetVideoItemByIndex(int index) const
{
    return AtIndex(m_videoItems, index);
}

IVMSDataGRPVideoItem* IVMSDataGRP::GetVideoItem(uint32_t id) const
{
    return FindById(m_videoItems, id);
}

IVMSDataGRPAlarmInItem* IVMSDataGRP::GetAlarmInItemByIndex(int index) const
{
    return AtIndex(m_alarmItems, index);
}

IVMSDataGRPAlarmInItem* IVMSDataGRP::GetAlarmInItem(uint32_t id) const
{
    return FindById(m_alarmItems, id);
}

IVMSDataGRPItem* IVMSDataGRP::GetItem(uint32_t objectType, uint32_t id) const
{
    // The video list holds a single type, so the id is enough there. The alarm list mixes two
    // types, so the type of the hit is compared as well.
    if (objectType == VMS_OBJ_GRP_VIDEO_ITEM)
        return GetVideoItem(id);
    IVMSDataGRPAlarmInItem* item = GetAlarmInItem(id);
    return item && item->GetObjectID() == objectType ? item : nullptr;
}

// Finds the items that stand for one channel or port of a device. Several can match, because
// neither device nor channel index is checked for duplicates on adding; video matches come before
// alarm matches.
std::vector<IVMSDataGRPItem*> IVMSDataGRP::GetItems(uint32_t objectType, uint32_t deviceId,
                                                    int chnIndex) const
{
    std::vector<IVMSDataGRPItem*> found;
    const auto match = [&](IVMSDataGRPItem* item) {
        if (item->GetObjectID() == objectType && item->GetDevId() == deviceId &&
            item->GetChnIndex() == chnIndex)
            found.push_back(item);
    };
    for (const auto& item : m_videoItems)
        match(item.get());
    for (const auto& item : m_alarmItems)
        match(item.get());
    return found;
}

// Refuses null, an item whose type and id GetItem already finds, and types that belong to neither
// list.
bool IVMSDataGRP::AddItem(IVMSDataGRPItem* item)
{
    if (!item || GetItem(item->GetObjectID(), item->GetID()))
        return false;
    item->SetGroupId(GetID());
    // Share is used because the caller keeps its own reference: InsertItem passes item.get() and
    // its RefPtr still lets go on return.
    if (item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM)
        m_videoItems.push_back(RefPtr<IVMSDataGRPVideoItem>::Share(static_cast<IVMSDataGRPVideoItem*>(item)));
    else if (item->GetObjectID() == VMS_OBJ_GRP_ALARMIN_ITEM ||
             item->GetObjectID() == VMS_OBJ_GRP_NETALARM_ITEM)
        m_alarmItems.push_back(
            RefPtr<IVMSDataGRPAlarmInItem>::Share(static_cast<IVMSDataGRPAlarmInItem*>(item)));
    else
        return false;
    return true;
}

// Any type other than video is looked for in the alarm list, where an unknown type matches nothing
// and gives false. Erasing can drop the last reference, so pointers obtained earlier from the
// getters must not be used afterwards.
bool IVMSDataGRP::DeleteItem(uint32_t objectType, uint32_t id)
{
    const auto remove = [&](auto& items) {
        const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) {
            return item->GetObjectID() == objectType && item->GetID() == id;
        });
        if (it == items.end())
            return false;
        items.erase(it);
        return true;
    };
    return objectType == VMS_OBJ_GRP_VIDEO_ITEM ? remove(m_videoItems) : remove(m_alarmItems);
}

// Deletes by the type and id of each list entry, so the entries need not be the same objects the
// group holds. Returns how many were found and removed; a null list gives 0.
int IVMSDataGRP::DeleteItem(const IVMSList* items)
{
    int removed = 0;
    for (int i = 0; items && i < items->GetCount(); ++i) {
        const IVMSData* item = items->At(i);
        if (DeleteItem(item->GetObjectID(), item->GetID()))
            ++removed;
    }
    return removed;
}

// Turns a channel or alarm input record into a group item and adds it. The item takes over the
// record's id, so inserting the same channel twice fails in AddItem, and a record with id 0 is
// refused at the start.
bool IVMSDataGRP::InsertItem(const IVMSDataDEV* device, const IVMSData* record)
{
    if (!device || !record || record->GetID() == 0)
        return false;
    RefPtr<IVMSDataGRPItem> item;
    switch (record->GetObjectID()) {
    case VMS_OBJ_CHN: {
        const auto* channel = static_cast<const IVMSDataCHN*>(record);
        RefPtr<IVMSDataGRPVideoItem> video(IVMSDataGRPVideoItem::CreateObject());
        video->SetChnIndex(channel->GetChnIndex());
        video->SetName(channel->GetChnName());
        video->SetState(channel->GetStatus());
        // Streams count from 1 in the item but from 0 in the channel: stream 1 takes
        // GetStreamURL(0). SetURL also strips the login from each address.
        for (int stream = 1; stream <= IVMSDataGRPVideoItem::kStreamCount; ++stream)
            video->SetURL(stream, channel->GetStreamURL(stream - 1));
        video->SetProtocol(device->GetProtocal());
        item = video;
        break;
    }
    case VMS_OBJ_ALARMIN: {
        const auto* port = static_cast<const IVMSDataPORT*>(record);
        RefPtr<IVMSDataGRPAlarmInItem> alarm(IVMSDataGRPAlarmInItem::CreateObject());
        alarm->SetChnIndex(port->GetPortIndex());
        alarm->SetName(port->GetPortName());
        alarm->SetState(port->GetStatus());
        item = alarm;
        break;
    }
    default:
        return false;
    }
    item->SetID(record->GetID());
    item->SetDevId(device->GetID());
    return AddItem(item.get());
}

// Returns the number of records added; those InsertItem refuses are skipped and do not stop the
// rest.
int IVMSDataGRP::InsertList(const IVMSDataDEV* device, const IVMSList* records)
{
    int added = 0;
    for (int i = 0; records && i < records->GetCount(); ++i) {
        if (InsertItem(device, records->At(i)))
            ++added;
    }
    return added;
}

void IVMSDataGRP::RemoveAllItems()
{
    m_videoItems.clear();
    m_alarmItems.clear();
}

void IVMSDataGRP::AddChangeItems(int kind, const QString& item)
{
    // Indexing creates an empty list the first time a kind is used. GetChangeItems uses find
    // instead, so that asking about a kind adds no entry.
    QStringList& items = m_changes[kind];
    if (!items.contains(item))
        items.append(item);
}

void IVMSDataGRP::SetChangeItems(int kind, const QStringList& items)
{
    m_changes[kind] = items;
}

QStringList IVMSDataGRP::GetChangeItems(int kind) const
{
    const auto it = m_changes.find(kind);
    return it == m_changes.end() ? QStringList() : it->second;
}

// Drops the items with channel index 0 from both lists and keeps the others in order. Passing
// false does nothing and brings no dropped items back.
void IVMSDataGRP::FilterZeroChannel(bool filter)
{
    if (!filter)
        return;
    const auto zero = [](const auto& item) { return item->GetChnIndex() == 0; };
    m_videoItems.erase(std::remove_if(m_videoItems.begin(), m_videoItems.end(), zero), m_videoItems.end());
    m_alarmItems.erase(std::remove_if(m_alarmItems.begin(), m_alarmItems.end(), zero), m_alarmItems.end());
}

void IVMSDataGRP::Clear()
{
    IVMSData::Clear();
    RemoveAllItems();
    m_changes.clear();
}

bool IVMSDataGRP::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    // Filled from the current changes because saving writes these copies; on load they receive the
    // values read. Other kinds of change are not written.
    QStringList added = GetChangeItems(kChangeAdded);
    QStringList removed = GetChangeItems(kChangeRemoved);
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("owner"), m_owner)
        .Field(QStringLiteral("emap_binder"), m_emapBinderId)
        .Field(QStringLiteral("changes_added"), added)
        .Field(QStringLiteral("changes_removed"), removed);
    if (save) {
        WriteItems(node, QStringLiteral("video_items"), m_videoItems);
        WriteItems(node, QStringLiteral("alarm_items"), m_alarmItems);
        return io.Ok();
    }
    if (!io.Ok())
        return false;
    // Done only once the plain fields were read, so a failure there keeps the old changes.
    // Clearing also drops kinds that JSON does not carry, and empty lists get no entry.
    m_changes.clear();
    if (!added.isEmpty())
        m_changes[kChangeAdded] = added;
    if (!removed.isEmpty())
        m_changes[kChangeRemoved] = removed;
    return ReadItems(node, QStringLiteral("video_items"), m_videoItems, {VMS_OBJ_GRP_VIDEO_ITEM}) &&
           ReadItems(node, QStringLiteral("alarm_items"), m_alarmItems,
                     {VMS_OBJ_GRP_ALARMIN_ITEM, VMS_OBJ_GRP_NETALARM_ITEM});
}
