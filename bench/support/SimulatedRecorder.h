#pragma once

#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QStringList>

#include <memory>

// The simulator's recorder of a number of channels, stored with them in a fresh store: how most benches
// begin.
class SimulatedRecorder
{
public:
    // arguments: the simulator's own, after the recorder type and its channels
    explicit SimulatedRecorder(int channels, const QStringList& arguments = {});

    // Starts the simulator (saying on stderr why it did not), opens the store (dropping a configuration
    // loaded before when freshConfiguration) and stores the recorder, its channels in the default group when
    // grouped; false on the first that fails.
    bool Start(int simLimitMs, bool freshConfiguration, bool grouped);

    DevsimLauncher& Sim() { return m_sim; }
    BenchStore& Store() { return *m_store; }
    const RefPtr<IVMSDataDEV>& Device() const { return m_device; }

private:
    int m_channels;
    DevsimLauncher m_sim;
    std::unique_ptr<BenchStore> m_store;
    RefPtr<IVMSDataDEV> m_device;
};
