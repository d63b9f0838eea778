// The live view of the real client while its recorder refuses its streams: sixteen windows that fail to
// reconnect a hundred times each leave the client with as many widgets as after their first failures.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {
constexpr int kRunLimitMs = 180000;
constexpr int kStopLimitMs = 30000;

// The client's widgets a "liveflow held" line tells; -1 when none does.
int Widgets(const QString& line)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("widgets=(\\d+)")).match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
} // namespace

TEST(LiveReconnectFlowTest, WindowsThatFailToReconnectAHundredTimesKeepTheClientsWidgets)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("16")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 16, true);
    const QString password = MakeAdminPassword(QStringLiteral("Rc1!"));
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    HookClient client(data.path(), QStringLiteral("login=create,auto=0,liveflow=held"), log);
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("liveflow held holding"), kRunLimitMs)) << client.All();
    const int playing = Widgets(client.Line(QStringLiteral("liveflow held holding")));
    ASSERT_GT(playing, 0) << client.All();

    // the recorder's streams go while it answers everything else: each window's player tries again and again,
    // and every try is refused
    ASSERT_TRUE(sim.SetLiveServing(false));
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("liveflow held failures=10 "), kRunLimitMs))
        << client.All();
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("liveflow held failures=100 "), kRunLimitMs))
        << client.All();
    const int early = Widgets(client.Line(QStringLiteral("liveflow held failures=10 ")));
    const int late = Widgets(client.Line(QStringLiteral("liveflow held failures=100 ")));
    ASSERT_GT(early, 0);
    EXPECT_EQ(late, early) << "widgets: " << playing << " playing, " << early << " after 10 failures, "
                           << late << " after 100";

    ASSERT_EQ(::kill(pid_t(client.process().processId()), SIGTERM), 0);
    EXPECT_TRUE(client.Finish(kStopLimitMs)) << client.All();
    EXPECT_EQ(client.process().exitCode(), 0) << client.All();
}
