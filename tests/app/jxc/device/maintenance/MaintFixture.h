#pragma once

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// One devsim run of two cameras shared by a suite, quick to install and to restart, with a cloud version
// on offer; firmware files in a temporary folder.
class MaintFixture : public ::testing::Test
{
public:
    static constexpr int kDevices = 2;
    static const QString kNewVersion;
    static const QString kCloudVersion;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    // A device record of devsim device `index` (not stored on a server).
    static RefPtr<IVMSDataDEV> MakeDevice(int index);
    // A firmware file in the suite's folder.
    static QString Firmware(const QString& name, bool corrupt = false);

    static DevsimLauncher* s_devsim;
    static QTemporaryDir* s_files;
};
