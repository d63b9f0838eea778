#pragma once

#include "Dovrel/IVMSData.h"
#include "JXBase/RefPtr.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

// The records of the store in memory, keyed by object type and id, with indexes of their text keys,
// unique keys and relations. Stored records are never changed: an update replaces the record, so readers
// take a reference under the lock and copy outside it. Only the server thread writes.
class CRecordStore
{
public:
    using Ref = RefPtr<IVMSData>;
    using TypeId = std::pair<uint32_t, uint32_t>;

    Ref Find(uint32_t type, uint32_t id) const;
    std::vector<Ref> All(uint32_t type) const;
    std::vector<Ref> Batch(uint32_t type, const std::vector<uint32_t>& ids) const;
    std::vector<Ref> ByTextKey(uint32_t type, int keyKind, const QString& key) const;
    // Records of type that relate to (relatedType, relatedId).
    std::vector<Ref> Related(uint32_t type, uint32_t relatedType, uint32_t relatedId) const;
    // Every record of any type that relates to (type, id).
    std::vector<TypeId> Dependents(uint32_t type, uint32_t id) const;
    // The id holding that unique key in the kind, or 0.
    uint32_t UniqueOwner(uint32_t type, const QString& uniqueKey) const;
    size_t Count(uint32_t type) const;

    // Adds or replaces the record (by its type and id).
    void Put(const Ref& record);
    void Remove(uint32_t type, uint32_t id);
    void Clear();

private:
    struct Entry
    {
        Ref record;
        std::vector<QString> textKeys;
        std::vector<QString> uniqueKeys;
        std::vector<uint64_t> relations;
    };

    static uint64_t Pack(uint32_t high, uint32_t low) { return (uint64_t(high) << 32) | low; }
    static QString TextIndexKey(uint32_t type, int keyKind, const QString& key);
    void RemoveLocked(uint32_t type, uint32_t id);

    mutable std::shared_mutex m_mutex;
    std::unordered_map<uint32_t, std::map<uint32_t, Entry>> m_byType;
    QHash<QString, std::vector<uint32_t>> m_textIndex;
    QHash<QString, uint32_t> m_uniqueIndex;
    // (related type, related id) -> records (type, id) relating to it.
    std::unordered_map<uint64_t, std::vector<uint64_t>> m_relations;
};
