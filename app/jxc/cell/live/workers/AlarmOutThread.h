#pragma once

#include "JXBase/CJXThread.h"

#include <QByteArray>

class DeviceWorkerReports;
namespace ZODUD {
class VideoGrid;
}

// One exchange with a channel's alarm output through the device CGI, on its own thread: whether the
// channel has one, a switch to the opposite of its state, or its state. Started by the constructor; the
// owner deletes it once it has ended.
class AlarmOutThread : public CJXThread
{
public:
    enum Mode { AskSupport = 1, Switch = 2, ReadState = 3 };

    // output: the channel index (from 1), which numbers the channel's alarm output.
    AlarmOutThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, const QByteArray& cgiUrl, int output,
                   int mode);
    ~AlarmOutThread() override;

    // The status value last read from the device (the one a switch hands back); 0 before a read.
    int LastStatus() const { return m_status; }

protected:
    int OnThreadRun() override;

private:
    DeviceWorkerReports* m_reports;
    ZODUD::VideoGrid* m_grid;
    QByteArray m_cgiUrl; // carries the credentials: never logged
    int m_output;
    int m_mode;
    int m_status = 0;
};
