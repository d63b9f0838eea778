/*
 * Checks the guard that admits one running process per data folder. A second process is needed for
 * that, so the program starts itself again with a filter on the child body, the child's task in
 * one environment variable and its data folder in another. The child answers through its exit
 * code, which RunChild returns to the test.
 */
#include "Plimsa/SingleApp.h"

#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
// Both answers differ from 0 and 1, which a GoogleTest program returns for passed and failed runs.
constexpr int kChildRunning = 3;
constexpr int kChildAlone = 4;
const char* const kChildVariable = "PLIMSA_SINGLEAPP_CHILD";

// Runs this test program again as a second process in the same data folder.
int RunChild(const QString& mode, const QString& dataFolder, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), mode);
    env.insert(QStringLiteral("VMS_HOME"), dataFolder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleAppChild.Run")});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        // Negative results cannot be mistaken for a child's exit code: -1 stands for a timeout or
        // a failed start, -2 for a crash.
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}
} // namespace

// Not a test of its own: the body of the second process.
TEST(SingleAppChild, Run)
{
    const QString mode = qEnvironmentVariable(kChildVariable);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the second process";
    SingleApp guard;
    // Leaves at once, so the test framework cannot replace the answer with its own exit code.
    if (mode == QLatin1String("probe"))
        ::_exit(guard.IsRunning() ? kChildRunning : kChildAlone);
    if (mode == QLatin1String("watchdog")) {
        // The watchdog is due after 100 ms. The sleep outlasts the parent's limit of 20 seconds,
        // so if it fails to act the parent gets -1.
        guard.KillByTime(100, true);
        // A stuck GUI thread: only the watchdog can end the process.
        std::this_thread::sleep_for(std::chrono::seconds(30));
        ::_exit(0);
    }
}

TEST(SingleAppTest, SecondProcessIsRefusedUntilReleased)
{
    TempDataDir dir;
    SingleApp guard;
    ASSERT_FALSE(guard.IsRunning());
    EXPECT_EQ(guard.GetAppName(), QStringLiteral("VMS Client"));
    EXPECT_EQ(RunChild(QStringLiteral("probe"), dir.path(), 20000), kChildRunning);
    guard.Release();
    EXPECT_EQ(RunChild(QStringLiteral("probe"), dir.path(), 20000), kChildAlone);
}

TEST(SingleAppTest, OtherDataFolderRunsAlongside)
{
    TempDataDir first;
    SingleApp guard;
    TempDataDir second;
    EXPECT_EQ(RunChild(QStringLiteral("probe"), second.path(), 20000), kChildAlone);
}

TEST(SingleAppTest, WatchdogEndsStuckProcessAndFreesGuard)
{
    TempDataDir dir;
    EXPECT_EQ(RunChild(QStringLiteral("watchdog"), dir.path(), 20000), SingleApp::kWatchdogFailureCode);
    // The child ended without an orderly release, yet the folder must count as free again.
    SingleApp guard;
    EXPECT_FALSE(guard.IsRunning());
}
