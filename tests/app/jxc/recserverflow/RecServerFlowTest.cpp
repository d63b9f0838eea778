// The operator's record-server flow in the real client: the simulated record server added on the device
// page, two channels of a simulated recorder given to it on the record page, their recordings found and one
// played in the record-server dialog, whose disk pages show the server's two disks.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
constexpr int kRunLimitMs = 200000;

// The recorder as if added earlier, with the identifier its channels' CUIDs come from.
void StoreRecorder(const QString& dataFolder, const DevsimLauncher& sim)
{
    ASSERT_EQ(JXCInitialize(), 0);
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dataFolder), 0);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Gate NVR"));
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetMAC(sim.mac());
    device->SetChanNumber(2);
    device->SetGrouped(true);
    device->UpdateDeviceURL();
    EXPECT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    JXCDeleteServer(server);
    JXCInvalidate();
}
} // namespace

TEST(RecServerFlowTest, RecordServerAddedGivenTwoChannelsAndTheirRecordingsPlayed)
{
    DevsimLauncher recorder({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                             QStringLiteral("2"), QStringLiteral("--record-days"), QStringLiteral("0")});
    ASSERT_TRUE(recorder.Start()) << recorder.Error().toStdString();
    DevsimLauncher server({QStringLiteral("--type"), QStringLiteral("record-server"), QStringLiteral("--record-days"),
                           QStringLiteral("2")});
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    TempDataDir data;
    StoreRecorder(data.path(), recorder);
    QFile secret(data.filePath(QStringLiteral("recserver")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(QStringLiteral("%1 %2").arg(server.httpPort()).arg(server.password()).toUtf8());
    secret.close();

    FlowRun run(data.path(), QStringLiteral("recserverflow=1"), QStringLiteral("recservershots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("recserverflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recserverflow added type=50")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recserverflow disks=2 space=")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recserverflow channels=2 names=Channel 01,Channel 02")).isEmpty())
        << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recserverflow play-clicked=1")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recserverflow played")).isEmpty()) << all;
    // each channel's recordings, by its CUID
    EXPECT_TRUE(FindLine(lines, QStringLiteral("recserverflow files=")).endsWith(QStringLiteral("cuids=1"))) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("recserverflow second-cuid-chosen=1")).isEmpty()) << all;
    EXPECT_TRUE(FindLine(lines, QStringLiteral("recserverflow second-files=")).endsWith(QStringLiteral("cuids=1 other=1")))
        << all;

    // the record server was given the two channels, with the recorder's live addresses
    const QString state = server.RecorderControl(QStringLiteral("recorder"));
    EXPECT_EQ(state.count(QStringLiteral("mode=real")), 2) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("Channel 01"))) << state.toStdString();
    EXPECT_FALSE(state.contains(recorder.password()));
    EXPECT_EQ(FindLine(lines, server.password()), QString());
    EXPECT_EQ(FindLine(lines, recorder.password()), QString());
}
