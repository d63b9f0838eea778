/*
 * Works out which items go to which windows, and whether a changed device record calls for opening
 * its windows again. Plan walks the items once and leaves reading, permission and record building
 * to the callbacks, keeping only counters and the next window itself. An empty callback skips its
 * step. The device rule compares two sets of keys, which KeysOf takes from full records.
 */
#include "preview/open/PreviewOpenRules.h"

#include "Dovrel/IVMSDataDEV.h"

namespace PreviewOpenRules {

// With 4 items, start 0, limit 2 and item 0 refused, items 1 and 2 take windows 0 and 1. Item 3
// then sets truncated, giving counted 3, denied 1, placed 2, next 2 and SomeDenied.
Result Plan(int items, int start, int limit, const Steps& steps)
{
    Result result;
    int window = start;
    bool full = false;
    for (int item = 0; item < items; ++item) {
        // the limit is looked at after a window was added: a group dropped at or past it opens one channel
        if (full) {
            result.truncated = true;
            break;
        }
        if (steps.readable && !steps.readable(item))
            continue;
        ++result.counted;
        if (steps.allowed && !steps.allowed(item)) {
            ++result.denied;
            continue;
        }
        if (steps.keeps && steps.keeps(item, window)) {
            ++window;
            continue;
        }
        if (steps.place && !steps.place(item, window))
            continue;
        ++result.placed;
        ++window;
        full = limit != kNoLimit && window >= limit;
    }
    result.next = window;
    if (result.counted > 0 && result.denied == result.counted)
        result.notice = Notice::AllDenied;
    else if (result.denied > 0)
        result.notice = Notice::SomeDenied;
    return result;
}

bool DeviceReopens(const DeviceKeys& now, const DeviceKeys& before)
{
    // The new record alone picks the rule; for a cloud tunnel, changes of user, password or online
    // state do not count.
    if (now.cloudTunnel)
        return now.accessUrl != before.accessUrl || now.accessKey != before.accessKey;
    return now.accessKey != before.accessKey || now.password != before.password || now.user != before.user ||
           (now.online == 1 && before.online != 1) || now.passwordChanged != before.passwordChanged;
}

DeviceKeys KeysOf(const IVMSDataDEV& device)
{
    DeviceKeys keys;
    keys.cloudTunnel = device.IsCloudTunnel();
    keys.accessUrl = device.GetAccessUrl();
    keys.accessKey = device.GetAccessKey();
    keys.user = device.GetUser();
    keys.password = device.GetPwd();
    keys.online = device.IsOnline();
    keys.passwordChanged = device.IsPwdChanged();
    return keys;
}

bool DeviceReopens(const IVMSDataDEV& now, const IVMSDataDEV& before)
{
    return DeviceReopens(KeysOf(now), KeysOf(before));
}

} // namespace PreviewOpenRules
