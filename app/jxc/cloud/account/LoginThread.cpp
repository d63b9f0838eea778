/*
 * Clones the account on the constructing thread, then runs the given log-in on that clone and
 * signals its ID, the result and the type.
 */
#include "cloud/account/LoginThread.h"

LoginThread::LoginThread(IVMSDataCloud* account, Login login, QObject* parent)
    : QThread(parent), m_login(std::move(login))
{
    if (account)
        m_account.reset(static_cast<IVMSDataCloud*>(account->Clone()));
    setObjectName(QStringLiteral("CloudLogin"));
}

void LoginThread::run()
{
    // Without an account the thread still reports once, with ID 0 and answer -4.
    if (!m_account) {
        emit SignalLoginRet(0, -4, 0);
        return;
    }
    const int result = m_login(m_account.get());
    emit SignalLoginRet(static_cast<int>(m_account->GetID()), result, m_account->GetType());
}
