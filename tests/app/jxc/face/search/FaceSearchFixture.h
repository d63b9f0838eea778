#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// An embedded server on a fresh data folder and a simulated NVR of four channels that kept a face every five
// minutes of its (unbroken) recordings, stored with its channels in the default group. The administrator's
// rights are in place; message boxes are answered and their texts kept.
class FaceSearchFixture : public ::testing::Test
{
public:
    static constexpr int kChannels = 4;
    static constexpr int kWaitMs = 30000;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    RefPtr<IVMSDataDEV> AddDevsimNvr();
    QString CgiUrl() const;
    // The simulator's kept faces of a channel on a day: (time, person) in time order.
    static QList<QPair<QString, int>> KeptFaces(int channel, const QDate& day, int person = 0);
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    // A picture of the device's face library (ids 1-12: person (id - 1) / 3 + 1).
    QByteArray LibraryPicture(int id) const;

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataDEV> m_device;
    QStringList m_boxes; // texts of the message boxes shown
};
