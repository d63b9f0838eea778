/*
 * Answers requests for the server and user from an override record while one is active, and from
 * the application object otherwise. The customisation path is a separate override, in force
 * whenever it is not empty, and splash texts go to the application in either case.
 */
#include "shell/controlpanel/ControlPanelContext.h"

#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"

namespace {
struct Overrides
{
    bool active = false;
    JXCServer* server = nullptr;
    IVMSDataUSR* user = nullptr;
    QString customization;
};

// GUI thread only, like the panel itself.
Overrides& Current()
{
    static Overrides overrides;
    return overrides;
}
} // namespace

JXCServer* ControlPanelContext::GetServer()
{
    if (Current().active)
        return Current().server;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}

IVMSDataUSR* ControlPanelContext::GetCurrentUser()
{
    if (Current().active)
        return Current().user;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetCurrentUser() : nullptr;
}

void ControlPanelContext::ShowSplashMessage(const QString& text, int ms)
{
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(text, ms);
}

ZODUD::Customization* ControlPanelContext::CreateCustomization()
{
    // The reader is created with new, so the caller owns it.
    if (!Current().customization.isEmpty())
        return new ZODUD::Customization(Current().customization);
    return new ZODUD::Customization();
}

void ControlPanelContext::Override(JXCServer* server, IVMSDataUSR* user)
{
    // One non-null argument switches both answers over: with only a server given, GetCurrentUser
    // returns null and does not ask the application.
    Current().active = server || user;
    Current().server = server;
    Current().user = user;
}

void ControlPanelContext::OverrideCustomization(const QString& path)
{
    Current().customization = path;
}
