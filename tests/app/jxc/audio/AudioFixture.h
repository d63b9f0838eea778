#pragma once

#include "support/DevsimLauncher.h"
#include "support/PulseServer.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The process's own PulseAudio server (null speaker and microphone), started before anything opens audio:
// the PC volume controls and the audio devices bind to it once per process.
PulseServer& TestPulse();

// An embedded server in a temporary data folder with the device tools pointed at it.
class AudioFixture : public ::testing::Test
{
public:
    // Device abilities: two-way talk and voice broadcast.
    static constexpr int kAbilityTalk = 15;
    static constexpr int kAbilityBroadcast = 28;

protected:
    void SetUp() override;
    void TearDown() override;

    struct DeviceSetup
    {
        QString name;
        uint16_t type = VMS_DEV_IPC;
        uint16_t port = 0;
        QString user;
        QString password;
        int videoChannels = 0;
        int ipsChannels = 0;
        QList<int> abilities;
        uint32_t ipsAbility = 3;   // talk and broadcast
        uint32_t videoAbility = 0; // channel abilities (bit 1 broadcast)
        int online = 1;
    };
    RefPtr<IVMSDataDEV> AddDevice(const DeviceSetup& setup);
    // A device of a devsim run, as the client stores it.
    DeviceSetup SetupOf(const DevsimLauncher& devsim, int index, const QString& name, uint16_t type,
                        int video, int ips) const;
    // A loopback port nothing listens on, never the same twice: two devices on one address and port are
    // refused by the store.
    static uint16_t DeadPort();
    // Runs the event loop until the condition holds, at most ms.
    static bool WaitFor(const std::function<bool()>& condition, int ms = 10000);

    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
};
