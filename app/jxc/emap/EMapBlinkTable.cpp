/*
 * Picks the icon for a blink step and ends an item's blinking when its event ends. Tick asks for
 * the icon before it lowers the countdown, so the step at 0 shows the first table entry, the base
 * icon.
 */
#include "emap/EMapBlinkTable.h"

#include "emap/EMapItem.h"

int EMapBlinkTable::IconAt(int kind, int n)
{
    static const int camera[] = {EMapIconCamera, EMapIconNone, EMapIconCamera1, EMapIconCamera2,
                                 EMapIconCamera1};
    static const int alarm[] = {EMapIconAlarmIn, EMapIconNone, EMapIconAlarmIn1, EMapIconAlarmIn2,
                                EMapIconAlarmIn1};
    static const int zone[] = {EMapIconHotZone, EMapIconNone, EMapIconHotZone3, EMapIconHotZone2,
                               EMapIconHotZone1};
    // The second modulo keeps the index in 0 to 4 for a negative n too: -1 gives 4, 30 gives 0.
    const int r = ((n % 5) + 5) % 5;
    switch (kind) {
    case EMapKindCamera:
        return camera[r];
    case EMapKindAlarmIn:
        return alarm[r];
    case EMapKindHotZone:
        return zone[r];
    default:
        return -1;
    }
}

bool EMapBlinkTable::Stop(EMapItem* item, int eventId)
{
    const auto found = m_entries.find(item);
    if (found == m_entries.end() || found->second.eventId != eventId)
        return false;
    // The entry stays in the map, so that the next Tick can still set the base icon before erasing
    // it.
    found->second.countdown = 0;
    return true;
}
