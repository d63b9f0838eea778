#include "cell/live/workers/ListenThread.h"

#include "cell/live/PreviewCellRules.h"
#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/media/DeviceControlWrappers.h"

ListenThread::ListenThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, const QByteArray& cgiUrl,
                           const QString& user, int channel)
    : CJXThread(nullptr, 0, 30), m_reports(reports), m_grid(grid), m_cgiUrl(cgiUrl), m_user(user),
      m_channel(channel)
{
    ThreadStart();
}

ListenThread::~ListenThread()
{
    ThreadStop();
}

int ListenThread::OnThreadRun()
{
    QMap<QString, bool> rights;
    // a device out of reach gives no answer; one that does not tell its rights answers from none (the
    // device still refuses what its rights do not let through)
    if (m_channel >= 1 && GetDeviceUserRights(m_cgiUrl, m_user, &rights) == 0)
        emit m_reports->SigListenSupport(m_grid, PreviewCellRules::ListenAllowed(rights, m_channel));
    return 0;
}
