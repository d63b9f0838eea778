#pragma once

#include <QList>

#include <cstdint>
#include <map>
#include <vector>

class IVMSList;

// The hot-zone links between maps: one entry per map binder, in the data service's order, with the
// binders whose maps carry a hot zone to it (one element per hot zone).
class EMapLinkTable
{
public:
    struct Entry
    {
        uint32_t binder = 0;
        int flag = 1;
        QList<uint32_t> linking;
    };

    // From every binder (3074) of the list; hot zones to unknown binders are left out.
    void Rebuild(const IVMSList* binders);
    void Clear();
    const std::vector<Entry>& Entries() const { return m_entries; }
    bool Contains(uint32_t binder) const { return m_index.count(binder) > 0; }
    const Entry* Find(uint32_t binder) const;
    // A new hot zone on from's map to target's.
    void AddLink(uint32_t target, uint32_t from);
    // The first link from from to target goes.
    void RemoveLink(uint32_t target, uint32_t from);
    // Binders the map of current may link to without a cycle, ascending: not itself, not a map it links to
    // already, not a map that leads to it through hot zones.
    std::vector<uint32_t> Candidates(uint32_t current);

private:
    std::vector<Entry> m_entries;
    std::map<uint32_t, size_t> m_index;
};
