#pragma once

#include "JXBase/CJXThread.h"

#include <QByteArray>
#include <QString>

class DeviceWorkerReports;
namespace ZODUD {
class VideoGrid;
}

// Asks the device whether its user may listen to a channel ("Audio_NN" of the user's rights), on its own
// thread. A missing entry allows it; a question that fails gives no answer (the button stays as it is).
class ListenThread : public CJXThread
{
public:
    // channel from 1.
    ListenThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, const QByteArray& cgiUrl,
                 const QString& user, int channel);
    ~ListenThread() override;

protected:
    int OnThreadRun() override;

private:
    DeviceWorkerReports* m_reports;
    ZODUD::VideoGrid* m_grid;
    QByteArray m_cgiUrl;
    QString m_user;
    int m_channel;
};
