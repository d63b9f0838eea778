#pragma once

#include "cell/media/SmartLightWrappers.h"

#include "JXBase/CJXThread.h"

class DeviceWorkerReports;
namespace ZODUD {
class VideoGrid;
}

// Reads a camera channel's smart-light mode, or switches it to the next mode the light takes, through the
// device's image settings (I/O controls of up to 5 s each), on its own thread.
class SmartLightThread : public CJXThread
{
public:
    static constexpr int kRead = 0;

    // mode kRead reads; any other value switches. An empty request (no grid record or device) answers -1
    // when reading and nothing when switching.
    SmartLightThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, const SmartLightRequest& request,
                     int mode);
    ~SmartLightThread() override;

protected:
    int OnThreadRun() override;

private:
    DeviceWorkerReports* m_reports;
    ZODUD::VideoGrid* m_grid;
    SmartLightRequest m_request; // carries the access keys: never logged
    int m_mode;
};
