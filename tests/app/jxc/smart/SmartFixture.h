#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

class CPacket;
class SmartChannelTable;

// An embedded server on a fresh data folder (its picture folder inside it) and a simulated NVR of four
// channels with smart streams, recordings without gaps and people counting, shared by the suite and stored
// with its channels in the default group. The administrator's rights are in place.
class SmartFixture : public ::testing::Test
{
public:
    static constexpr int kChannels = 4;
    static constexpr int kWaitMs = 20000;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // What SetUpTestSuite does, with further simulator options (a suite's own SetUpTestSuite calls it).
    static void StartDevsim(const QStringList& extra);

protected:
    void SetUp() override;
    void TearDown() override;

    RefPtr<IVMSDataDEV> AddDevsimNvr();
    // The ids of the default group's channel items, in order; false when the store has no default group.
    bool DefaultGroupItems(QList<uint32_t>& items) const;
    // The smart address of a channel of the simulated NVR, as the page keys it.
    static QString SmartAddress(int channel);
    // The simulator's detection control: "smart?idc=C&kind=K&count=N..." answers its line.
    static QString RaiseDetection(int channel, int kind, int count = 1, const QString& extra = QString());
    // Readers of a channel's smart stream on the simulator.
    static int Readers(int channel);
    static qint64 SentObjects(int channel);
    // Processes events until done() holds, at most timeoutMs.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    // A JPEG packet of a plain picture.
    static CPacket* MakeJpeg(int width, int height, Qt::GlobalColor colour = Qt::darkGray);

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    QString m_pictures;
    JXCHandle m_server = nullptr;
};
