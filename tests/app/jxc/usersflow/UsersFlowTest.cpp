// Accounts in the real client, by mouse and keys from a first start: the administrator makes an operator
// who may watch and manage two of the four channels and play back the first, and logs out; the operator logs
// in, is refused the account page and the third channel's preview, previews the first, finds only the two
// channels in the live view's tree and only the first in the playback tree; the administrator logs in again
// and finds both log-ins in the log page.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 120000;
constexpr int kChannels = 4;

} // namespace

TEST(UsersFlowTest, AnOperatorWithTwoChannelsIsMadeRefusedAllowedAndBothLogInsAreLogged)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kChannels)});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Yard NVR"), kChannels, true);
    const QString adminPassword = TempDataDir::MakePassword();
    const QString operatorPassword = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), adminPassword));
    ASSERT_TRUE(
        data.WriteSecret(QStringLiteral("users-secrets"), adminPassword + "\n" + operatorPassword + "\n"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    QString hook = QStringLiteral("login=create,auto=0,usersflow=1");
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",usersshots=%1").arg(shots);

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        HookClient client(data.path(), hook, log);
        ASSERT_TRUE(client.Start());
        EXPECT_TRUE(client.Finish(kRunLimitMs));
        EXPECT_EQ(client.process().exitCode(), 0);
        if (!client.Line(QStringLiteral("usersflow stuck")).isEmpty())
            break;
    }

    const QStringList lines = HookLogLines(log);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(FindLine(lines, QStringLiteral("usersflow stuck")).isEmpty()) << all.toStdString();
    // Run 1: the operator as the page stored him.
    EXPECT_FALSE(
        FindLine(lines,
                 QStringLiteral(
                     "usersflow saved type=3 rights=[2,9,14,15,16,17,18] watch=2 manage=2 play=1 listed=2"))
            .isEmpty())
        << all.toStdString();
    // saving hid the password rows and kept the form where it was
    EXPECT_FALSE(FindLine(lines, QStringLiteral("usersflow saved form-moved=0")).isEmpty())
        << all.toStdString();
    // Run 2: logged in as the operator; refused, then allowed.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("usersflow login user=[watcher] open=0")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("usersflow accounts enabled=0 opened=0")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("usersflow refused notice=[You have no permission for this "
                                                "operation.] preview-open=0"))
                     .isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("usersflow allowed preview-open=1")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("usersflow live-tree=[Default group|Channel 01|Channel 02]"))
                     .isEmpty())
        << all.toStdString();
    // only the channel it may play back in the playback tree
    EXPECT_FALSE(
        FindLine(lines, QStringLiteral("usersflow playback-tree=[Default group|Channel 01]")).isEmpty())
        << all.toStdString();
    // Run 3: both log-ins, and the log-outs, in the system log.
    const QString rows = FindLine(lines, QStringLiteral("usersflow log rows="));
    EXPECT_TRUE(rows.contains(
        QStringLiteral("admin Log in|admin Log out|watcher Log in|watcher Log out|admin Log in")))
        << all.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("exit code=0")).size(), 3) << all.toStdString();
    // No password reaches the hook's log.
    EXPECT_FALSE(all.contains(adminPassword));
    EXPECT_FALSE(all.contains(operatorPassword));
    EXPECT_FALSE(all.contains(sim.password()));
}
