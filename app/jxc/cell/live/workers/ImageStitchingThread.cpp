/*
 * Makes one stitching exchange per object and reports through signals emitted on the worker's own
 * thread. The mode picks the exchange: the two negative constants ask, and any other value is
 * itself the distance to write.
 */
#include "cell/live/workers/ImageStitchingThread.h"

#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/media/DeviceControlWrappers.h"

ImageStitchingThread::ImageStitchingThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid,
                                           const QByteArray& cgiUrl, int channel, int mode)
    : CJXThread(nullptr, 0, 30), m_reports(reports), m_grid(grid), m_cgiUrl(cgiUrl), m_channel(channel),
      m_mode(mode)
{
    ThreadStart();
}

ImageStitchingThread::~ImageStitchingThread()
{
    // Stopped here, while the members that OnThreadRun reads still exist; the base destructor
    // would run after they are gone.
    ThreadStop();
}

int ImageStitchingThread::OnThreadRun()
{
    // the wrappers count channels from 1
    StitchingSettings settings;
    if (m_mode == kAskSupport) {
        // a failed read answers "does not stitch"
        bool supported = false;
        GetStitchingSupport(m_cgiUrl, m_channel + 1, &supported);
        emit m_reports->SigSupportStitching(m_grid, supported);
    } else if (m_mode == kReadDistance) {
        if (GetImageStitching(m_cgiUrl, m_channel + 1, &settings) == 0)
            emit m_reports->SigStitchingDistance(m_grid, settings.distance);
    } else {
        // A mode of 12 writes distance 12. The result is dropped, so a failed write sends no
        // signal.
        SetImageStitching(m_cgiUrl, m_channel + 1, m_mode);
    }
    return 0;
}
