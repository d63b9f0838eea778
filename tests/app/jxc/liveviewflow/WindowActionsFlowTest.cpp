// A live window's actions in the real client, by mouse, from the first start: a snapshot and ten seconds
// of local recording from the window's tool bar (both files decode), the saved picture handed to the
// desktop opener, the alarm output switched on the simulator, the last minute replayed in the window
// before it comes back live, the group row's menu without tours of the group, and a monitor task of three
// channels chosen in the tour bar's list, run in its own layout and ended by closing all windows, which
// brings the page's own layout and window back.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/HookClient.h"
#include "support/MediaProbe.h"
#include "support/PatternText.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 200000;

// The folders of the file options, as a previous run of the settings page left them.
void WriteFolders(const QString& dataFolder, const QString& pictures, const QString& videos)
{
    QJsonObject folders;
    folders[QStringLiteral("pictureFolder")] = pictures;
    folders[QStringLiteral("recordFolder")] = videos;
    QJsonObject root;
    root[QStringLiteral("filesave")] = folders;
    QFile file(dataFolder + QStringLiteral("/options.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(root).toJson());
}
} // namespace

TEST(WindowActionsFlowTest, SnapshotRecordAlarmOutputInstantPlaybackAndATourFromALiveWindowByMouse)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    ASSERT_EQ(sim.ChannelValue(1, QStringLiteral("alarmout")), 0);
    // folder names a shell would split or read as commands
    const QString pictureFolder = data.filePath(QStringLiteral("R&D pictures; echo x"));
    const QString videoFolder = data.filePath(QStringLiteral("R&D videos|y"));
    ASSERT_NO_FATAL_FAILURE(WriteFolders(data.path(), pictureFolder, videoFolder));

    FlowRun run(data.path(), QStringLiteral("auto=0,winflow=1"), QStringLiteral("winshots"));
    HookClient& client = run.Client();
    ASSERT_TRUE(client.Start());
    QDeadlineTimer deadline(kRunLimitMs);
    EXPECT_TRUE(client.Finish(deadline.remainingTime()));
    EXPECT_EQ(client.process().exitCode(), 0);
    const std::string all = client.All();
    ASSERT_TRUE(client.Line(QStringLiteral("winflow stuck")).isEmpty()) << all;

    // the snapshot: a picture of the live window, opened through the desktop opener beside its message
    const QString snapshot =
        FieldBracketed(client.Line(QStringLiteral("winflow snapshot")), QStringLiteral("file"));
    ASSERT_FALSE(snapshot.isEmpty()) << all;
    EXPECT_TRUE(snapshot.startsWith(pictureFolder + QLatin1Char('/'))) << snapshot.toStdString();
    QImage picture;
    ASSERT_TRUE(picture.load(snapshot)) << snapshot.toStdString();
    EXPECT_GE(picture.width(), 320);
    EXPECT_EQ(FieldBracketed(client.Line(QStringLiteral("winflow desktop-open")), QStringLiteral("path")),
              snapshot)
        << all;

    // ten seconds recorded: the file plays that long and every frame decodes
    const QString recorded = client.Line(QStringLiteral("winflow recorded"));
    const QString file = FieldBracketed(recorded, QStringLiteral("file"));
    ASSERT_FALSE(file.isEmpty()) << all;
    EXPECT_TRUE(file.startsWith(videoFolder + QLatin1Char('/'))) << file.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const double seconds = ProbeSeconds(file);
    EXPECT_GE(seconds, 8.0) << file.toStdString();
    // a new stream starts at the device's last key picture, up to one key interval (2 s) before the click
    EXPECT_LE(seconds, FieldBracketed(recorded, QStringLiteral("ms")).toDouble() / 1000 + 2 + 1) << seconds;
    EXPECT_GE(DecodedFrames(file), 8 * 20) << file.toStdString();

    // the alarm output of the window's channel is on in the device
    EXPECT_EQ(sim.ChannelValue(1, QStringLiteral("alarmout")), 1) << all;

    // the last minute replayed in the window, on the page's player of the files its search found, then live
    // again
    const QString replayed = client.Line(QStringLiteral("winflow instant"));
    EXPECT_TRUE(replayed.contains(QStringLiteral("picture=1")) &&
                replayed.contains(QStringLiteral("replay=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("winflow live-again")).contains(QStringLiteral("live=1"))) << all;
    // the live page's group menu offers no tours of the group
    EXPECT_TRUE(client.Line(QStringLiteral("winflow group-menu")).contains(QStringLiteral("tours=0"))) << all;
    // the monitor task: its layout of four windows, channels 2, 3 and 4 in the first at five seconds each;
    // closing all brought the page's own layout and window back
    EXPECT_TRUE(
        client.Line(QStringLiteral("winflow task-stored")).contains(QStringLiteral("rc=0 channels=3")))
        << all;
    const QString taskStarted = client.Line(QStringLiteral("winflow task-started"));
    EXPECT_TRUE(taskStarted.contains(QStringLiteral("running=1 windows=[0=2] layout=4 play=1"))) << all;
    const int taskStep =
        FieldBracketed(client.Line(QStringLiteral("winflow task-step channel=4")), QStringLiteral("ms"))
            .toInt();
    EXPECT_GE(taskStep, 4500) << all;
    EXPECT_LE(taskStep, 8000) << all;
    const QString taskStopped = client.Line(QStringLiteral("winflow task-stopped"));
    EXPECT_TRUE(taskStopped.contains(QStringLiteral("running=0 windows=[0=1]"))) << all;
    EXPECT_FALSE(taskStopped.contains(QStringLiteral("layout=4"))) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
