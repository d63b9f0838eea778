#include "settings/HostedPages.h"

#include "eventcenter/rules/EventManager.h"
#include "eventcenter/servers/PageEventServerManager.h"
#include "group/PageGroupManager.h"
#include "log/PageLogManager.h"
#include "record/RecordManager.h"
#include "user/PageUserManage.h"

namespace {
std::function<QWidget*(HostedPage)>& Override()
{
    static std::function<QWidget*(HostedPage)> factory;
    return factory;
}
} // namespace

void OverrideHostedPages(std::function<QWidget*(HostedPage key)> factory)
{
    Override() = std::move(factory);
}

QWidget* CreateHostedPage(HostedPage key)
{
    if (Override())
        return Override()(key);
    switch (key) {
    case HostedPage::Groups:
        return new PageGroupManager;
    case HostedPage::Records:
        return new RecordManager;
    case HostedPage::Users:
        return new PageUserManage;
    case HostedPage::Logs:
        return new PageLogManager;
    case HostedPage::AlarmRules:
        return new EventManager;
    case HostedPage::EventServers:
        return new PageEventServerManager;
    }
    return nullptr;
}
