#pragma once

#include "NoticeRecorder.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

class DevsimLauncher;

// A temporary data folder with the embedded server open on it and a recorder attached.
class ServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the server of the data folder again, as after a restart.
    int Reopen();
    void CloseServer();

    // A device that no other test device collides with.
    static RefPtr<IVMSDataDEV> MakeDevice(int n);
    static RefPtr<IVMSDataCHN> MakeChannel(uint32_t deviceId, int index);
    // MakeDevice(n) as the simulated recorder sim, reached over the device protocol.
    static RefPtr<IVMSDataDEV> MakeSimDevice(int n, const DevsimLauncher& sim);
    uint32_t AddDevice(int n);
    uint32_t AddChannel(uint32_t deviceId, int index);
    // Every byte the store keeps in the data folder.
    QByteArray FolderBytes() const;

    TempDataDir m_dir;
    JXCHandle m_server = nullptr;
    NoticeRecorder m_notices;
};
