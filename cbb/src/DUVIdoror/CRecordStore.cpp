/*
 * Keeps the records in one map per type and answers other lookups from side indexes that hold only
 * ids. Put works out a record's index keys and saves them in its Entry; RemoveLocked later walks
 * those saved keys to unlink the record, so the map and the indexes change together under the
 * exclusive lock. Readers share the lock, and ByTextKey and Related collect ids first, then fetch
 * the records through Batch.
 */
#include "CRecordStore.h"

#include "StoreRules.h"

#include <algorithm>
#include <mutex>

namespace {
// Fills the gap with the last element, which avoids shifting the rest but loses the order. Related
// and Dependents sort their results for that reason.
void EraseValue(std::vector<uint64_t>& values, uint64_t value)
{
    const auto it = std::find(values.begin(), values.end(), value);
    if (it != values.end()) {
        *it = values.back();
        values.pop_back();
    }
}
} // namespace

QString CRecordStore::TextIndexKey(uint32_t type, int keyKind, const QString& key)
{
    // The separators keep the numbers apart: without them type 1 with kind 23 and type 12 with
    // kind 3 would both begin with 123.
    return QString::number(type) + QLatin1Char('\x1f') + QString::number(keyKind) + QLatin1Char('\x1f') + key;
}

CRecordStore::Ref CRecordStore::Find(uint32_t type, uint32_t id) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto kind = m_byType.find(type);
    if (kind == m_byType.end())
        return Ref();
    const auto it = kind->second.find(id);
    return it == kind->second.end() ? Ref() : it->second.record;
}

std::vector<CRecordStore::Ref> CRecordStore::All(uint32_t type) const
{
    std::vector<Ref> out;
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto kind = m_byType.find(type);
    if (kind == m_byType.end())
        return out;
    out.reserve(kind->second.size());
    for (const auto& item : kind->second)
        out.push_back(item.second.record);
    return out;
}

std::vector<CRecordStore::Ref> CRecordStore::Batch(uint32_t type, const std::vector<uint32_t>& ids) const
{
    std::vector<Ref> out;
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto kind = m_byType.find(type);
    if (kind == m_byType.end())
        return out;
    // The result follows the order of ids, but an id without a record is skipped, so positions in
    // the two lists need not match.
    for (uint32_t id : ids) {
        const auto it = kind->second.find(id);
        if (it != kind->second.end())
            out.push_back(it->second.record);
    }
    return out;
}

std::vector<CRecordStore::Ref> CRecordStore::ByTextKey(uint32_t type, int keyKind, const QString& key) const
{
    std::vector<uint32_t> ids;
    {
        // The lock ends with this block because Batch takes it again, and one thread must not lock
        // a shared_mutex twice. A record removed between the two locks is simply skipped by Batch.
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        const auto it = m_textIndex.constFind(TextIndexKey(type, keyKind, key));
        if (it == m_textIndex.constEnd())
            return {};
        ids = it.value();
    }
    std::sort(ids.begin(), ids.end());
    return Batch(type, ids);
}

std::vector<CRecordStore::Ref> CRecordStore::Related(uint32_t type, uint32_t relatedType,
                                                     uint32_t relatedId) const
{
    std::vector<uint32_t> ids;
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        const auto it = m_relations.find(Pack(relatedType, relatedId));
        if (it == m_relations.end())
            return {};
        for (uint64_t packed : it->second) {
            // The type sits in the upper 32 bits and the id in the lower: type 2 with id 5 is
            // 0x0000000200000005, so the shift gives 2 and the cast keeps 5.
            if (uint32_t(packed >> 32) == type)
                ids.push_back(uint32_t(packed));
        }
    }
    std::sort(ids.begin(), ids.end());
    return Batch(type, ids);
}

std::vector<CRecordStore::TypeId> CRecordStore::Dependents(uint32_t type, uint32_t id) const
{
    std::vector<TypeId> out;
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto it = m_relations.find(Pack(type, id));
    if (it == m_relations.end())
        return out;
    for (uint64_t packed : it->second)
        out.emplace_back(uint32_t(packed >> 32), uint32_t(packed));
    std::sort(out.begin(), out.end());
    return out;
}

uint32_t CRecordStore::UniqueOwner(uint32_t type, const QString& uniqueKey) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    // The key has to be built exactly as Put builds it, or the lookup finds nothing.
    return m_uniqueIndex.value(QString::number(type) + QLatin1Char('\x1f') + uniqueKey, 0);
}

size_t CRecordStore::Count(uint32_t type) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto kind = m_byType.find(type);
    return kind == m_byType.end() ? 0 : kind->second.size();
}

void CRecordStore::Put(const Ref& record)
{
    const uint32_t type = record->GetObjectID();
    const uint32_t id = record->GetID();
    // Keys are computed before taking the lock: they call into the record kind.
    Entry entry;
    entry.record = record;
    const int textKeys = record->GetTextKeyNum();
    for (int k = 0; k < textKeys; ++k) {
        const QString key = record->GetTextKey(k);
        // Empty keys are not indexed, so a search for an empty text key finds no records.
        if (!key.isEmpty())
            entry.textKeys.push_back(TextIndexKey(type, k, key));
    }
    for (const StoreRules::UniqueKey& unique : StoreRules::UniqueKeysOf(record.get()))
        entry.uniqueKeys.push_back(QString::number(type) + QLatin1Char('\x1f') + unique.key);
    const int relations = record->GetRelateObjectNum();
    for (int r = 0; r < relations; ++r) {
        const uint32_t relatedType = record->GetRelateObjectID(r);
        const uint32_t relatedId = record->GetRelateDataID(relatedType);
        // A zero type or id stands for no relation and gets no index entry.
        if (relatedType != 0 && relatedId != 0)
            entry.relations.push_back(Pack(relatedType, relatedId));
    }

    std::unique_lock<std::shared_mutex> lock(m_mutex);
    // The old entry must go first: its keys may differ from the new ones, and emplace below would
    // not overwrite an id that is still in the map.
    RemoveLocked(type, id);
    for (const QString& key : entry.textKeys)
        m_textIndex[key].push_back(id);
    for (const QString& key : entry.uniqueKeys)
        m_uniqueIndex.insert(key, id);
    for (uint64_t relation : entry.relations)
        m_relations[relation].push_back(Pack(type, id));
    m_byType[type].emplace(id, std::move(entry));
}

void CRecordStore::Remove(uint32_t type, uint32_t id)
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    RemoveLocked(type, id);
}

void CRecordStore::RemoveLocked(uint32_t type, uint32_t id)
{
    const auto kind = m_byType.find(type);
    if (kind == m_byType.end())
        return;
    const auto it = kind->second.find(id);
    if (it == kind->second.end())
        return;
    const Entry& entry = it->second;
    for (const QString& key : entry.textKeys) {
        auto ids = m_textIndex.find(key);
        if (ids == m_textIndex.end())
            continue;
        // The order of the remaining ids does not matter here, as ByTextKey sorts its own copy.
        // Lists that become empty are dropped, so the index does not keep keys without records.
        ids->erase(std::remove(ids->begin(), ids->end(), id), ids->end());
        if (ids->empty())
            m_textIndex.erase(ids);
    }
    for (const QString& key : entry.uniqueKeys) {
        // Another record may have taken the key since. If 5 and then 9 were put with the same key,
        // the index holds 9, and removing 5 must leave it there.
        if (m_uniqueIndex.value(key) == id)
            m_uniqueIndex.remove(key);
    }
    for (uint64_t relation : entry.relations) {
        auto holders = m_relations.find(relation);
        if (holders == m_relations.end())
            continue;
        EraseValue(holders->second, Pack(type, id));
        if (holders->second.empty())
            m_relations.erase(holders);
    }
    // Erased last, because entry refers into this element and its key lists are read above.
    kind->second.erase(it);
}

void CRecordStore::Clear()
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    m_byType.clear();
    m_textIndex.clear();
    m_uniqueIndex.clear();
    m_relations.clear();
}
