#pragma once

#include "JXBase/CJXThread.h"

#include <QByteArray>

class DeviceWorkerReports;
namespace ZODUD {
class VideoGrid;
}

// One exchange with a channel's image stitching through the device CGI, on its own thread: whether it
// stitches, the distance it stitches at, or a new distance. Started by the constructor.
class ImageStitchingThread : public CJXThread
{
public:
    static constexpr int kAskSupport = -2;
    static constexpr int kReadDistance = -1;

    // channel from 0; mode kAskSupport, kReadDistance, or the distance to write.
    ImageStitchingThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, const QByteArray& cgiUrl,
                         int channel, int mode);
    ~ImageStitchingThread() override;

protected:
    int OnThreadRun() override;

private:
    DeviceWorkerReports* m_reports;
    ZODUD::VideoGrid* m_grid;
    QByteArray m_cgiUrl;
    int m_channel;
    int m_mode;
};
