#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <memory>

// An embedded server in a temporary data folder, the device tools pointed at it, and one devsim run of
// two NVRs with two channels each shared by the whole suite.
class DeviceToolsFixture : public ::testing::Test
{
public:
    static constexpr int kChannels = 2;
    // The firmware the simulated devices run.
    static const QString kDevsimVersion;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // A stored device of devsim device `index` (its channels stored too); port 0 gives a device that
    // answers nothing.
    RefPtr<IVMSDataDEV> AddDevsimDevice(int index, int online = 1);
    RefPtr<IVMSDataDEV> AddDevice(const QString& name, uint16_t type, const QString& protocol, uint16_t port,
                                  int channels, int online = 1);
    // A loopback port nothing listens on, never the same twice: two devices on one address and port are
    // refused by the store.
    static uint16_t DeadPort();

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
};
