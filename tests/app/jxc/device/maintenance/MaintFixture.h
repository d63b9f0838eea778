#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// One devsim run of two cameras shared by a suite, quick to install and to restart, with a cloud version
// on offer; firmware files in a temporary folder. A test's own store (an embedded server on a fresh data
// folder) is opened by OpenStore, or before each test when the fixture asks for it, and closed after it.
class MaintFixture : public ::testing::Test
{
public:
    static constexpr int kDevices = 2;
    static const QString kNewVersion;
    static const QString kCloudVersion;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    explicit MaintFixture(bool storeEachTest = false) : m_storeEachTest(storeEachTest) {}

    void SetUp() override;
    void TearDown() override;

    int OpenStore();

    // A device record of devsim device `index` (not stored on a server).
    static RefPtr<IVMSDataDEV> MakeDevice(int index);
    // A firmware file in the suite's folder.
    static QString Firmware(const QString& name, bool corrupt = false);

    static DevsimLauncher* s_devsim;
    static QTemporaryDir* s_files;
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;

private:
    const bool m_storeEachTest;
};
