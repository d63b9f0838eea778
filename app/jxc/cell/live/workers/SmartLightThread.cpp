/*
 * Runs one smart-light exchange per object and emits the resulting mode on the worker's thread. A
 * read answers on each path, with -1 when no mode was obtained, while a switch answers only with a
 * mode that was read back.
 */
#include "cell/live/workers/SmartLightThread.h"

#include "cell/live/workers/DeviceWorkerReports.h"

namespace {
constexpr int kNoSmartLight = -1;
}

SmartLightThread::SmartLightThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid,
                                   const SmartLightRequest& request, int mode)
    : CJXThread(nullptr, 0, 30), m_reports(reports), m_grid(grid), m_request(request), m_mode(mode)
{
    ThreadStart();
}

SmartLightThread::~SmartLightThread()
{
    ThreadStop();
}

int SmartLightThread::OnThreadRun()
{
    const bool reading = m_mode == kRead;
    if (m_request.deviceUrl.isEmpty()) {
        if (reading)
            emit m_reports->sigSmartLight(m_grid, kNoSmartLight);
        return 0;
    }
    int mode = kNoSmartLight;
    if (reading) {
        // The result is not tested: mode starts at -1, so a read that sets nothing still answers,
        // with -1.
        GetSmartLightMode(m_request, &mode);
        emit m_reports->sigSmartLight(m_grid, mode);
        return 0;
    }
    // a light whose mode cannot be read back gives no answer: the button keeps its mode
    if (CycleSmartLightMode(m_request, &mode) == 0 && mode != kNoSmartLight)
        emit m_reports->sigSmartLight(m_grid, mode);
    return 0;
}
