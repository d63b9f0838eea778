#pragma once

#include <QString>

class IVMSDataUSR;
struct JXCServer;

namespace ZODUD {
class Customization;
}

// Where the control panel finds the attached server, the logged-in user, the splash and the
// customisation switches: the application object and the program folder's custom.ini, unless a tool or
// a test hands in its own.
class ControlPanelContext
{
public:
    static JXCServer* GetServer();
    static IVMSDataUSR* GetCurrentUser();
    static void ShowSplashMessage(const QString& text, int ms);
    // A fresh reader of the customisation switches.
    static ZODUD::Customization* CreateCustomization();

    // Replaces the application's server and user (both null: back to the application).
    static void Override(JXCServer* server, IVMSDataUSR* user);
    // Reads the switches from this file instead (empty: back to the program folder's).
    static void OverrideCustomization(const QString& path);
};
