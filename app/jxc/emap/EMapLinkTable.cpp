/*
 * Keeps, for each map binder, the binders whose maps carry hot zones to it, and uses these
 * backward links to work out which maps can still be linked to. Entries stay in list order while
 * the index gives their positions by id, so the two containers must change together. Rebuild fills
 * both before the link edits and the searches can find something.
 */
#include "emap/EMapLinkTable.h"

#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSList.h"

#include <algorithm>
#include <deque>

void EMapLinkTable::Clear()
{
    m_entries.clear();
    m_index.clear();
}

void EMapLinkTable::Rebuild(const IVMSList* binders)
{
    Clear();
    std::vector<const IVMSDataEMAPBinder*> all;
    for (int i = 0; binders && i < binders->GetCount(); ++i) {
        const auto* binder = dynamic_cast<const IVMSDataEMAPBinder*>(binders->At(i));
        if (!binder)
            continue;
        all.push_back(binder);
        m_index[binder->GetID()] = m_entries.size();
        m_entries.push_back(Entry{binder->GetID(), 1, {}});
    }
    // A second pass, because a hot zone may point to a binder that comes later in the list.
    for (const IVMSDataEMAPBinder* binder : all) {
        for (int i = 0; i < binder->GetHotZoneCount(); ++i) {
            const auto target = m_index.find(binder->FindHotZoneByIndex(i)->id);
            if (target != m_index.end())
                m_entries[target->second].linking.append(binder->GetID());
        }
    }
}

// The pointer leads into m_entries, so Rebuild or Clear makes it invalid.
const EMapLinkTable::Entry* EMapLinkTable::Find(uint32_t binder) const
{
    const auto found = m_index.find(binder);
    return found == m_index.end() ? nullptr : &m_entries[found->second];
}

void EMapLinkTable::AddLink(uint32_t target, uint32_t from)
{
    const auto found = m_index.find(target);
    if (found != m_index.end())
        m_entries[found->second].linking.append(from);
}

void EMapLinkTable::RemoveLink(uint32_t target, uint32_t from)
{
    const auto found = m_index.find(target);
    // With two hot zones from the same map, one link remains after this.
    if (found != m_index.end())
        m_entries[found->second].linking.removeOne(from);
}

std::vector<uint32_t> EMapLinkTable::Candidates(uint32_t current)
{
    std::deque<uint32_t> queue;
    // Flag 1 means still a candidate. With links 1 to 2 to 3 and a lone 4, Candidates(3) drops 3,
    // 2 and 1 and returns 4; Candidates(1) returns 3 and 4.
    for (Entry& entry : m_entries) {
        if (entry.binder == current) {
            entry.flag = 0;
            queue.insert(queue.end(), entry.linking.begin(), entry.linking.end());
        } else if (entry.linking.contains(current)) {
            entry.flag = 0;
        }
    }
    while (!queue.empty()) {
        const uint32_t id = queue.front();
        queue.pop_front();
        const auto found = m_index.find(id);
        // A cleared flag also marks a visited map, which ends the walk on cyclic links.
        if (found == m_index.end() || m_entries[found->second].flag == 0)
            continue;
        Entry& entry = m_entries[found->second];
        entry.flag = 0;
        queue.insert(queue.end(), entry.linking.begin(), entry.linking.end());
    }
    std::vector<uint32_t> candidates;
    for (Entry& entry : m_entries) {
        if (entry.flag != 0)
            candidates.push_back(entry.binder);
        // Flags go back to 1 for the next call.
        entry.flag = 1;
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}
