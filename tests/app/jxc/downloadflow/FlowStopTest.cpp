// The client stopped with SIGTERM as each step of the playback and download flows begins (two record windows
// playing in step, the stream box switching, the download window, the local player): it ends in order,
// with 0, and leaves no crash report.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {
// Bounds the wait for the step's line. A late step is reached only after the flow has played
// through the ones before it, so this covers nearly a whole run.
constexpr int kRunLimitMs = 600000;
// Counts only from the signal on: it is the time Finish gets for the client to end.
constexpr int kStopLimitMs = 30000;
constexpr int kLongestFileSec = 40;

class FlowStopTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        // One simulator serves all the steps, while each test makes its own data folder and
        // client.
        s_sim =
            new DevsimLauncher({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                                QStringLiteral("4"), QStringLiteral("--record-gapless"),
                                QStringLiteral("--record-file-max"), QString::number(kLongestFileSec)});
        // A failed start is kept as a null pointer, which the first assertion of each test turns
        // into a failure before the pointer is used.
        if (!s_sim->Start()) {
            delete s_sim;
            s_sim = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    static DevsimLauncher* s_sim;
};
DevsimLauncher* FlowStopTest::s_sim = nullptr;
} // namespace

TEST_P(FlowStopTest, SigtermAsTheStepBeginsEndsInOrder)
{
    ASSERT_NE(s_sim, nullptr);
    const QString step = QLatin1String(GetParam());
    TempDataDir data;
    StoreSimulatedDevice(data.path(), *s_sim, QStringLiteral("Hall NVR"), 4, true);
    FlowRun run(data.path(), QStringLiteral("playflow=download"));
    // Start returns with the flow still going, so the signal can arrive in the middle of it;
    // Finish below waits for the end.
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Client().WaitForLine(step, kRunLimitMs)) << run.Client().All();
    ASSERT_EQ(::kill(pid_t(run.Client().process().processId()), SIGTERM), 0);
    run.Finish(kStopLimitMs);
    QProcess& client = run.Client().process();
    // QProcess reports a process killed by a signal as CrashExit, so NormalExit means the client
    // handled SIGTERM and returned by itself.
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << run.All();
    EXPECT_EQ(client.exitCode(), 0) << run.All();
    EXPECT_TRUE(run.Has(QStringLiteral("exit code=0"))) << run.All();
    // The list is also empty when the folder does not exist, so a client that never made one
    // passes.
    const QStringList reports = QDir(data.filePath(QStringLiteral("crash"))).entryList(QDir::Files);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();
}

// Each text is waited for in the client's output. One that no longer matches a printed step fails
// only when the client ends or the ten minutes of kRunLimitMs are over.
INSTANTIATE_TEST_SUITE_P(
    Steps, FlowStopTest,
    ::testing::Values("playflow step open", "playflow step tick-channels", "playflow step pick-day",
                      "playflow step search", "playflow step playing", "playflow step seeked",
                      "playflow step file", "playflow step paused", "playflow step resumed",
                      "playflow step sync", "playflow step half-past-ten", "playflow step two-pm",
                      "playflow step watched", "downloadflow step sub-stream", "downloadflow step retick",
                      "downloadflow step research", "downloadflow step open-files",
                      "downloadflow step tick-span", "downloadflow step open-window",
                      "downloadflow step progress", "downloadflow step all-done", "downloadflow step play",
                      "downloadflow step playing", "downloadflow step closed"));
