/*
 * Maps each HostedPage key to a newly built page of the matching area, created without a host
 * widget, so the caller has to place it and see to its lifetime.
 */
#include "shell/controlpanel/HostedPageFactory.h"

#include "device/page/DevManagerForm.h"
#include "eventcenter/rules/EventManager.h"
#include "eventcenter/servers/PageEventServerManager.h"
#include "group/PageGroupManager.h"
#include "log/PageLogManager.h"
#include "record/RecordManager.h"
#include "user/PageUserManage.h"

QWidget* CreateAreaPage(HostedPage key)
{
    switch (key) {
    case HostedPage::Devices:
        return new DevManagerForm(nullptr);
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
    // Reached only by a value that matches no enumerator, so callers can get null.
    return nullptr;
}
