#pragma once

#include "JXBase/CJXThread.h"

#include <QByteArray>

class DeviceWorkerReports;
namespace ZODUD {
class VideoGrid;
}

// One exchange with a channel's warning light and siren through the device CGI, on its own thread: their
// states and whether the channel has them, or a switch of one of them. Started by the constructor.
class WhiteLightThread : public CJXThread
{
public:
    enum Mode { ReadStates = 0, Whistle = 1, WarnningLight = 2 };

    // channel from 0. A switch carries no state: the device turns it to the opposite.
    WhiteLightThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, int mode, const QByteArray& cgiUrl,
                     int channel);
    ~WhiteLightThread() override;

protected:
    int OnThreadRun() override;

private:
    DeviceWorkerReports* m_reports;
    ZODUD::VideoGrid* m_grid;
    int m_mode;
    QByteArray m_cgiUrl;
    int m_channel;
};
