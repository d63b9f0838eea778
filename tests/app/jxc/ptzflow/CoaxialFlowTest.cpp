// The operator steers an analog camera behind a simulated recorder in the real client, from the first
// start: the recorder reports its analog channels at log-in, the live window's menu offers coaxial control,
// and a direction button pressed and released on the panel reaches the camera as its two commands.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 150000;
constexpr int kLeftStop = 19; // the release option of "left"
} // namespace

TEST(CoaxialFlowTest, ADirectionPressedAndReleasedOnThePanelFromTheWindowMenuReachesTheCamera)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("2"), QStringLiteral("--coax"), QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall DVR"), 2, true);
    const QString password = MakeAdminPassword(QStringLiteral("Cx1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",coaxshots=%1").arg(shots);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    ASSERT_EQ(sim.PtzField(1, QStringLiteral("coax")), QStringLiteral("0"));

    HookClient client(data.path(), QStringLiteral("login=create,auto=0,coaxflow=1") + pictures, log);
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);
    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("coaxflow stuck")).isEmpty()) << all;
    // the panel came up on the window's channel, over the middle of the windows, modal
    const QString panel = client.Line(QStringLiteral("coaxflow panel"));
    EXPECT_TRUE(panel.contains(QStringLiteral("channel=[1] items=3 lens=1"))) << all;
    EXPECT_TRUE(panel.contains(QStringLiteral("modal=1"))) << all;
    const QRegularExpressionMatch off =
        QRegularExpression(QStringLiteral("offcentre=(-?\\d+),(-?\\d+)")).match(panel);
    ASSERT_TRUE(off.hasMatch()) << all;
    EXPECT_LE(qAbs(off.captured(1).toInt()), 2) << all;
    EXPECT_LE(qAbs(off.captured(2).toInt()), 2) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("coaxflow pressed left down=1")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("coaxflow closed")).isEmpty()) << all;
    // the camera of channel 1 got the press and then the release; channel 2 nothing
    EXPECT_EQ(sim.PtzField(1, QStringLiteral("coax")), QStringLiteral("2"));
    EXPECT_EQ(sim.PtzField(1, QStringLiteral("coaxoption")), QString::number(kLeftStop));
    EXPECT_EQ(sim.PtzField(2, QStringLiteral("coax")), QStringLiteral("0"));
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
