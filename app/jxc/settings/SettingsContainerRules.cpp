/*
 * Maps a sub-page id to its tab, sub-item and required right, and asks the caller's predicate
 * which tabs and entries to enable; both lookups share the Right values and keep no state.
 */
#include "settings/SettingsContainerRules.h"

namespace SettingsContainerRules {
Target TargetOfSubPage(int subId)
{
    switch (subId) {
    case SubPageGroups:
        return {TabDevices, SubGroups, RightGroups};
    case SubPageUsers:
        return {TabAccounts, SubWhole, RightUsers};
    case SubPageConfiguration:
        return {TabConfiguration, SubWhole, RightConfiguration};
    case SubPageAlarm:
        return {TabAlarm, SubWhole, RightAlarm};
    case SubPageRecord:
        return {TabRecord, SubWhole, RightRecord};
    case SubPageLog:
        return {TabLog, SubWhole, RightLog};
    // SubPageSettings (1) and SubPageDevices (2) have no case of their own and land here.
    default:
        return {TabDevices, SubDevices, RightDevices};
    }
}

Enables EnablesOf(const std::function<bool(int right)>& hasRight)
{
    Enables enables;
    enables.devices = hasRight(RightDevices);
    enables.groups = hasRight(RightGroups);
    // The tab is enabled when either page may be used: right 15 alone sets devicesTab and groups,
    // but not devices.
    enables.devicesTab = enables.devices || enables.groups;
    enables.accounts = hasRight(RightUsers);
    enables.configuration = hasRight(RightConfiguration);
    enables.record = hasRight(RightRecord);
    enables.alarm = hasRight(RightAlarm);
    enables.log = hasRight(RightLog);
    return enables;
}
} // namespace SettingsContainerRules
