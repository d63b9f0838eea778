#pragma once

#include "Dovrel/IVMSDataCloud.h"
#include "JXBase/RefPtr.h"

#include <QThread>

#include <functional>

// Logs one cloud account in at start, on a thread of its own, and reports the account's ID and the log-in's
// answer. It works on a copy of the account (sharing its connection object), so the GUI thread's record is
// never touched from here; the platform type it found is reported with the result.
class LoginThread : public QThread
{
    Q_OBJECT
public:
    // login: the log-in of the copy (TryLoginAnyType), run on this thread.
    using Login = std::function<int(IVMSDataCloud* account)>;

    LoginThread(IVMSDataCloud* account, Login login, QObject* parent = nullptr);

signals:
    void SignalLoginRet(int id, int ret, int type);

protected:
    void run() override;

private:
    RefPtr<IVMSDataCloud> m_account;
    Login m_login;
};
