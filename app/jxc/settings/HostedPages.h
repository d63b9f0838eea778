#pragma once

#include <functional>

class QWidget;

// The management pages that other areas build and the settings container hosts, by key. An area hooks
// its page in with one line in HostedPages.cpp; until then the container shows a note in its place. The
// container passes no parent and owns the page afterwards. It connects by name, when the page has them:
// signalDownLoadStar(long,uint,const char*,const char*) to its own, and SignalGroupChanged(int) to the
// device page's OnGroupChanged(int).
enum class HostedPage {
    Groups,       // group management, tab 0 entry 1 ("K0453_DevGroup")
    Users,        // user accounts and rights, tab 1
    AlarmRules,   // event rules, tab 3 entry 0
    EventServers, // event servers, tab 3 entry 1
    Records,      // record configuration, tab 4
    Logs,         // operation log, tab 5
};

// A new page of that key, or null while its area is not built.
QWidget* CreateHostedPage(HostedPage key);

// Tests build their own pages; an empty factory gives the areas' pages back.
void OverrideHostedPages(std::function<QWidget*(HostedPage key)> factory);
