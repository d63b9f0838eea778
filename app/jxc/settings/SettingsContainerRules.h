#pragma once

#include <functional>

// Which tab of the settings container a sub-page id opens and which right it needs, and which tabs and
// entries the operator's rights enable. The same rights guard both, so a part that is disabled cannot be
// reached by its id either.
namespace SettingsContainerRules {
enum Tab { TabDevices = 0, TabAccounts = 1, TabConfiguration = 2, TabAlarm = 3, TabRecord = 4, TabLog = 5 };
// Sub-items of the tabs that hold two pages.
enum SubItem { SubWhole = -1, SubDevices = 0, SubGroups = 1, SubAlarmRules = 0, SubEventServers = 1 };
enum Right {
    RightUsers = 0,
    RightDevices = 1,
    RightLog = 6,
    RightRecord = 8,
    RightConfiguration = 10,
    RightAlarm = 11,
    RightGroups = 15,
};
// Sub-page ids of the container (the control panel registers it under each).
enum SubPage {
    SubPageSettings = 1,
    SubPageDevices = 2,
    SubPageGroups = 3,
    SubPageUsers = 4,
    SubPageConfiguration = 5,
    SubPageAlarm = 100,
    SubPageRecord = 101,
    SubPageLog = 105,
};

struct Target
{
    int tab;
    int sub;
    int right;
};
// Any id not in the table opens the devices entry and needs the device right.
Target TargetOfSubPage(int subId);

struct Enables
{
    bool devicesTab = false;
    bool devices = false;
    bool groups = false;
    bool accounts = false;
    bool configuration = false;
    bool alarm = false;
    bool record = false;
    bool log = false;
};
Enables EnablesOf(const std::function<bool(int right)>& hasRight);
} // namespace SettingsContainerRules
