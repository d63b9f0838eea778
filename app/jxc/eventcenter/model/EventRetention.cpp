/*
 * Turns the keep-time choice of the common settings into days and hands it, with the event limit,
 * to the server's event store.
 */
#include "eventcenter/model/EventRetention.h"

#include "DUVIdoror/JXCEvent.h"
#include "Plimsa/JXCConfiguration.h"

namespace EventRetention {

int KeepDaysOf(int keepTime)
{
    static constexpr int kDays[] = {1, 7, 15, 30, 60, 90, 180};
    // Choice 3 reads kDays[2], 15 days; 0 or 8 becomes choice 4 and reads kDays[3], 30 days.
    if (keepTime < 1 || keepTime > int(sizeof(kDays) / sizeof(kDays[0])))
        keepTime = kDefaultKeepTime;
    return kDays[keepTime - 1];
}

int Apply(JXCServer* server)
{
    if (!server)
        return -1;
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    // Without a configuration the default month applies.
    const int keepTime = config ? config->GetCommonOption().logKeepTime : kDefaultKeepTime;
    return JXCESetRetention(JXCEVTGetHandle(server), KeepDaysOf(keepTime), kMaxEvents);
}

} // namespace EventRetention
