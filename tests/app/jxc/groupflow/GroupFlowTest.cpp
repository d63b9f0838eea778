// The operator's group flow in the real client: a group of the four channels of a simulated device, made,
// named and filled by mouse and keyboard, one channel renamed; the live view's tree then shows it.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 150000;
} // namespace

TEST(GroupFlowTest, FourSimulatorChannelsGroupedAndOneRenamedByMouse)
{
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("4")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Yard NVR"), 4);
    const QString log = data.filePath(QStringLiteral("hook.log"));
    QString hook = QStringLiteral("login=create,groupflow=1");
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",groupshots=%1").arg(shots);
    HookClient client(data.path(), hook, log);
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);

    const QStringList lines = client.Lines();
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(FindLine(lines, QStringLiteral("groupflow stuck")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("groupflow groups=[Default group]")).isEmpty())
        << all.toStdString();
    // The item editor shows the channel's live picture.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("groupflow editor-picture=1")).isEmpty())
        << all.toStdString();
    const QString tree = FindLine(lines, QStringLiteral("groupflow live-tree="));
    EXPECT_TRUE(tree.contains(QStringLiteral("[Lobby|Front door|Channel 02|Channel 03|Channel 04]")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(sim.password()));
}
