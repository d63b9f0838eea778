#include "base/AppRequests.h"

#include <QCoreApplication>
#include <QMetaMethod>

AppRequests& AppRequests::Instance()
{
    static AppRequests requests;
    return requests;
}

void AppRequests::RestartAfterImport()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&AppRequests::sigRestartAfterImport)))
        emit sigRestartAfterImport();
    else
        QCoreApplication::exit(kRestartCode);
}
