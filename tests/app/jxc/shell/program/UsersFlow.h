#pragma once

#include <QString>

#include <functional>

class CLoginDlg;
class VMSMainWindow;

// The accounts flow in the real client, over three runs that the test starts one after the other (option
// usersflow=1, pictures into usersshots=<folder>). Passwords come from the owner-only file "users-secrets"
// in the data folder (the administrator's, then the operator's), written by the test.
// Run 1, the administrator after the first start: makes the operator "watcher" on the user page, who may
// watch and manage the first two channels of the default group only; closes (logs out).
// Run 2, the operator logs in: the account page is refused, previewing the third channel is refused,
// previewing the first works; closes.
// Run 3, the administrator logs in again and searches the system log on the log page; closes.
struct UsersFlowHooks
{
    std::function<QString(const QString& name)> option;
    std::function<void(const QString& line)> log;
    std::function<void(VMSMainWindow* window)> close;
};

// Types the account of the run into the log-in dialog and presses Enter; false on the first start or
// when the flow is not running (the hook's own log-in then runs).
bool UsersFlowLogin(CLoginDlg* login, const UsersFlowHooks& hooks);
void RunUsersFlow(VMSMainWindow* window, const UsersFlowHooks& hooks);
