#pragma once

#include <QString>

#include <functional>

class CLoginDlg;
class VMSMainWindow;

// The rights of a live window's menu and tool bar in the real client, over four runs that the test starts
// one after the other (option rightsflow=1, pictures into rightsshots=<folder>). Passwords come from the
// owner-only file "rights-secrets" in the data folder (the administrator's, then the operator's).
// Run 1, the administrator after the first start: opens channel 1 in a window, opens the remote
// configuration of its device from the window's menu and closes it, takes a snapshot from the menu, then
// makes the operator "viewer" on the user page, who may watch the first two channels only; closes.
// Run 2, the operator: opens channel 1 in a window (his view keeps it), is refused remote configuration
// from the window's menu, takes a snapshot from the window's tool bar; closes.
// Run 3, the administrator takes channel 1 out of the operator's rights on the user page; closes.
// Run 4, the operator finds channel 1 in his window again and is refused the tool bar's snapshot and the
// menu's local recording; closes.
struct WindowRightsHooks
{
    std::function<QString(const QString& name)> option;
    std::function<void(const QString& line)> log;
    std::function<void(VMSMainWindow* window)> close;
};

// Types the account of the run into the log-in dialog and presses Enter; false on the first start or when
// no run is under way (the hook's own log-in then runs).
bool WindowRightsLogin(CLoginDlg* login, const WindowRightsHooks& hooks);
void RunWindowRightsFlow(VMSMainWindow* window, const WindowRightsHooks& hooks);
