// The rights of a live window in the real client, by mouse and keys from a first start: the administrator
// opens the remote configuration of a window's device from its menu and takes a snapshot, then makes an
// operator who may watch two channels; the operator is refused the remote configuration and may take a
// snapshot; once the administrator has taken the first channel away, the operator's window that still shows
// it refuses the tool bar's snapshot and the menu's local recording.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 120000;
constexpr int kChannels = 4;
constexpr int kRuns = 4;
const char kRefusal[] = "You have no permission for this operation.";

} // namespace

TEST(WindowRightsFlowTest, TheAdministratorConfiguresTheDeviceAndTheOperatorIsRefusedWhatHisRightsDoNotGrant)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kChannels)});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Lobby NVR"), kChannels, true);
    const QString adminPassword = TempDataDir::MakePassword();
    const QString operatorPassword = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), adminPassword));
    ASSERT_TRUE(
        data.WriteSecret(QStringLiteral("rights-secrets"), adminPassword + "\n" + operatorPassword + "\n"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    QString hook = QStringLiteral("login=create,auto=0,rightsflow=1");
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",rightsshots=%1").arg(shots);

    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        HookClient client(data.path(), hook, log);
        ASSERT_TRUE(client.Start());
        EXPECT_TRUE(client.Finish(kRunLimitMs));
        EXPECT_EQ(client.process().exitCode(), 0);
        if (!client.Line(QStringLiteral("rightsflow stuck")).isEmpty())
            break;
    }

    const QStringList lines = HookLogLines(log);
    const std::string all = lines.join(QLatin1Char('\n')).toStdString();
    const auto has = [&lines](const QString& text) { return !FindLine(lines, text).isEmpty(); };
    ASSERT_FALSE(has(QStringLiteral("rightsflow stuck"))) << all;
    // Run 1: the administrator holds every right.
    EXPECT_TRUE(has(QStringLiteral("rightsflow admin config dialog=1 device=1"))) << all;
    EXPECT_TRUE(has(QStringLiteral("rightsflow admin snapshot box=1 file=1"))) << all;
    // The new operator keeps the analytics pages a new account starts with, and is given the live view.
    EXPECT_TRUE(has(QStringLiteral("rightsflow saved rights=[9,14,16,17,18] watch=2"))) << all;
    // Run 2: the operator watches, and may not configure the device.
    EXPECT_TRUE(has(QStringLiteral("rightsflow login user=[viewer] open=0"))) << all;
    EXPECT_TRUE(has(QStringLiteral("rightsflow operator config notice=[%1] dialog=0").arg(kRefusal))) << all;
    EXPECT_TRUE(has(QStringLiteral("rightsflow operator snapshot box=1 notices=[]"))) << all;
    // Run 3: channel 1 taken away.
    EXPECT_TRUE(has(QStringLiteral("rightsflow revoked watch=1"))) << all;
    // Run 4: the window that still shows channel 1 refuses what needs the right.
    EXPECT_TRUE(has(QStringLiteral("rightsflow refused playing channel=1"))) << all;
    EXPECT_TRUE(has(QStringLiteral("rightsflow refused snapshot notice=[%1] box=0").arg(kRefusal))) << all;
    EXPECT_TRUE(has(
        QStringLiteral("rightsflow refused record notice=[%1] channel=1 live=1 recording=0").arg(kRefusal)))
        << all;
    EXPECT_EQ(lines.filter(QStringLiteral("exit code=0")).size(), kRuns) << all;
    const QString text = QString::fromStdString(all);
    EXPECT_FALSE(text.contains(adminPassword));
    EXPECT_FALSE(text.contains(operatorPassword));
    EXPECT_FALSE(text.contains(sim.password()));
}
