#include "settings/HostedPages.h"

#include "group/PageGroupManager.h"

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
    case HostedPage::Users:
    case HostedPage::AlarmRules:
    case HostedPage::EventServers:
    case HostedPage::Records:
    case HostedPage::Logs:
        return nullptr;
    }
    return nullptr;
}
