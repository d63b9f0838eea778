/*
 * Starts the simulator, opens a store and puts the recorder in it, stopping at the first step that
 * fails.
 */
#include "support/SimulatedRecorder.h"

namespace {
QStringList RecorderArguments(int channels, const QStringList& arguments)
{
    return QStringList{QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                       QString::number(channels)} +
           arguments;
}
} // namespace

SimulatedRecorder::SimulatedRecorder(int channels, const QStringList& arguments)
    : m_channels(channels), m_sim(RecorderArguments(channels, arguments))
{
}

bool SimulatedRecorder::Start(int simLimitMs, bool freshConfiguration, bool grouped)
{
    if (!StartSim(m_sim, simLimitMs))
        return false;
    // m_store is null until here, so Store() needs a Start() that got this far. Members are
    // destroyed in reverse order: the device reference, the store, then the simulator.
    m_store = std::make_unique<BenchStore>(freshConfiguration);
    if (!m_store->IsOpen())
        return false;
    m_device = m_store->AddNvr(m_sim, m_channels, grouped);
    return static_cast<bool>(m_device);
}
