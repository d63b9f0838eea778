#pragma once

#include <functional>

class QWidget;

// The management pages that other areas build and the settings container hosts, by key. The shell hands
// the container the factory of the areas' pages (shell/controlpanel/HostedPageFactory); a key it does not
// build shows a note in its place. The container passes no parent and owns the page afterwards. It
// connects by name, when the page has them: signalDownLoadStar(long,uint,const char*,const char*),
// SignalReconnect(uint), SignalDevLogin(uint) and SignalChannelStatusChanged(void*) to its own, its
// SignalPreviewGroupTreeInit() to the device page's OnPreviewGroupTreeInit(), and SignalGroupChanged(int) to
// the device page's OnGroupChanged(int).
enum class HostedPage {
    Devices,      // device management, tab 0 entry 0 ("K0433_Device")
    Groups,       // group management, tab 0 entry 1 ("K0453_DevGroup")
    Users,        // user accounts and rights, tab 1
    AlarmRules,   // event rules, tab 3 entry 0
    EventServers, // event servers, tab 3 entry 1
    Records,      // record configuration, tab 4
    Logs,         // operation log, tab 5
};

// A new page of a key, or null when no area builds it.
using HostedPageFactory = std::function<QWidget*(HostedPage key)>;

// A new page of that key from the tests' factory when one is set, else from the areas' factory.
QWidget* CreateHostedPage(HostedPage key, const HostedPageFactory& areas);

// Tests build their own pages; an empty factory gives the areas' pages back.
void OverrideHostedPages(HostedPageFactory factory);
