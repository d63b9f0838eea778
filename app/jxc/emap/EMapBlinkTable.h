#pragma once

#include <map>
#include <vector>

class EMapItem;

// Items blinking on an alarm: each runs 31 ticks (countdown 30 down to 0) through its kind's blink icons
// and ends on its base icon; an end of the same event cuts the countdown to 0.
class EMapBlinkTable
{
public:
    static constexpr int kTicks = 30;

    struct Entry
    {
        int eventId = 0;
        int countdown = kTicks;
    };
    struct IconChange
    {
        EMapItem* item = nullptr;
        int icon = 0;
    };

    // The icon an item of kind shows at countdown n; -1 keeps the icon (other kinds).
    static int IconAt(int kind, int n);

    void Arm(EMapItem* item, int eventId) { m_entries[item] = Entry{eventId, kTicks}; }
    // True when item's entry belongs to eventId (its countdown is then 0).
    bool Stop(EMapItem* item, int eventId);
    bool Contains(EMapItem* item) const { return m_entries.count(item) > 0; }
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }
    // One tick: the icons to set, by the kinds kindOf gives; entries past 0 go.
    template <class KindOf> std::vector<IconChange> Tick(KindOf kindOf)
    {
        std::vector<IconChange> changes;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const int icon = IconAt(kindOf(it->first), it->second.countdown);
            if (icon >= 0)
                changes.push_back({it->first, icon});
            if (--it->second.countdown < 0)
                it = m_entries.erase(it);
            else
                ++it;
        }
        return changes;
    }

private:
    std::map<EMapItem*, Entry> m_entries;
};
