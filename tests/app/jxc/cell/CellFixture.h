#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class FolderMessageBox;

// An embedded server on a fresh data folder, and one simulated NVR of 16 channels (all with smart metadata
// streams) shared by the suite, stored as a device with its channels.
class CellFixture : public ::testing::Test
{
public:
    static constexpr int kChannels = 16;
    // Channels 1 to this have an alarm output each.
    static constexpr int kAlarmOutputs = 8;
    static constexpr int kWaitMs = 15000;

    static void SetUpTestSuite();
    // The same simulator with further options (a suite's own SetUpTestSuite calls it).
    static void SetUpTestSuiteWith(const QStringList& options);
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // The stored simulated NVR (its channels "Cam 1" ... "Cam 16" too).
    RefPtr<IVMSDataDEV> AddDevsimNvr(int online = 1);
    // The sub stream of channel n (from 1) of the simulated NVR.
    static QString LiveUrl(int channel, int stream = 2);
    // Recordings in the data folder's "rec"; its path.
    QString UseRecordFolder();
    // No sound card: the null audio devices, and recordings in "rec", for the tests of a cell's actions.
    void UseActionDevices();
    // The last shown of the top-level notices that offer to open a folder; null when none shows.
    static FolderMessageBox* ShownFolderBox();
    // Processes events until done() holds, at most kWaitMs.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
};
