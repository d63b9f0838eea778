#include "cell/live/workers/WhiteLightThread.h"

#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/media/DeviceControlWrappers.h"

namespace {
// The device turns the light or siren to the opposite of what it is.
constexpr int kToggle = -1;
} // namespace

WhiteLightThread::WhiteLightThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, int mode,
                                   const QByteArray& cgiUrl, int channel)
    : CJXThread(nullptr, 0, 30), m_reports(reports), m_grid(grid), m_mode(mode), m_cgiUrl(cgiUrl),
      m_channel(channel)
{
    ThreadStart();
}

WhiteLightThread::~WhiteLightThread()
{
    ThreadStop();
}

int WhiteLightThread::OnThreadRun()
{
    // the wrappers count channels from 1
    const int channel = m_channel + 1;
    switch (m_mode) {
    case ReadStates: {
        // a failed read answers the cleared record: nothing on, nothing offered
        LightWhistleState state;
        GetWarningLightWhistle(m_cgiUrl, channel, &state);
        emit m_reports->sigWhiteLight(state.light, state.whistle, m_grid, state.lightSupported,
                                      state.whistleSupported);
        break;
    }
    case Whistle:
        SetWhistle(m_cgiUrl, channel, kToggle);
        break;
    case WarnningLight:
        SetWarningLight(m_cgiUrl, channel, kToggle);
        break;
    default:
        break;
    }
    return 0;
}
