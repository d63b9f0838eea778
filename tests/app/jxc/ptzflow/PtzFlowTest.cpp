// The operator steers the simulated PTZ camera in the real client, by mouse from the first start: held
// moves turn the head, a stored preset brings it back when called, a tour built in the panel visits its
// presets in order on the camera, and a box drawn on the video turns and zooms the camera onto it.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {
constexpr int kRunLimitMs = 180000;
constexpr int kLineLimitMs = 90000;
constexpr int kStopLimitMs = 10000;
// A box drawn on the window returns long before the camera's CGI gives up (5 s) on a camera that is silent.
constexpr int kSilentBoxLimitMs = 2500;
// speed 5 turns the head 25 degrees a second
constexpr double kDegreesPerSecond = 25;

// How long after the release the camera reported its head still (-1: it kept moving). Under load the stop
// reaches the camera late, and the head turns until it does.
qint64 StoppedAfter(DevsimLauncher& sim, int channel)
{
    QElapsedTimer waited;
    waited.start();
    while (sim.PtzField(channel, QStringLiteral("moving")) != QStringLiteral("0")) {
        if (waited.elapsed() > kStopLimitMs)
            return -1;
        QThread::msleep(20);
    }
    return waited.elapsed();
}

// The hold the hook measured between press and release, from its "held" line.
double HeldSeconds(HookClient& client, const QString& name)
{
    const QString line = client.Line(QStringLiteral("ptzflow held ") + name);
    return line.section(QStringLiteral("ms="), 1).toDouble() / 1000;
}
} // namespace

TEST(PtzFlowTest, HeldMovesPresetsAndATourSteerTheCameraByMouse)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("2"), QStringLiteral("--ptz")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Dome"), 2, true);
    const QString password = MakeAdminPassword(QStringLiteral("Pz1!"));
    const QString log = data.filePath(QStringLiteral("hook.log"));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",ptzshots=%1").arg(shots);
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));

    HookClient client(data.path(), QStringLiteral("login=create,auto=0,ptzflow=1") + pictures, log);
    ASSERT_TRUE(client.Start());
    // a second of "right" at speed 5 turned the head about 25 degrees, and the release stopped it
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("ptzflow held right"), kLineLimitMs)) << client.All();
    const qint64 stopped = StoppedAfter(sim, 1);
    ASSERT_GE(stopped, 0) << "the release stopped it";
    const double right = sim.PtzField(1, QStringLiteral("pan")).toDouble();
    EXPECT_GT(right, 15);
    EXPECT_LT(right,
              kDegreesPerSecond * (HeldSeconds(client, QStringLiteral("right")) + stopped / 1000.0) + 15);
    // "left" brought it back near zero, calling preset 3 where "right" had left it
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("ptzflow held left"), kLineLimitMs)) << client.All();
    const qint64 leftStopped = StoppedAfter(sim, 1);
    ASSERT_GE(leftStopped, 0);
    const double left = sim.PtzField(1, QStringLiteral("pan")).toDouble();
    // as far back as the hold and the late stop turned it: about zero
    const double expected = right - kDegreesPerSecond * HeldSeconds(client, QStringLiteral("left"));
    const double behind = std::remainder(expected - left, 360.0);
    EXPECT_GT(behind, -10) << left;
    EXPECT_LT(behind, 10 + kDegreesPerSecond * leftStopped / 1000.0) << left;
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("ptzflow called 3"), kLineLimitMs)) << client.All();
    EXPECT_DOUBLE_EQ(sim.PtzField(1, QStringLiteral("pan")).toDouble(), right);

    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);
    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("ptzflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("ptzflow notice [Success] [The preset is stored.]")).isEmpty())
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("ptzflow stored 4"))
                    .contains(QStringLiteral("stored=[Preset3,Preset4,Back to zero]")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("ptzflow tour-preset")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("ptzflow done")).isEmpty()) << all;
    // the camera ran tour 1: presets 3 and 4 in turn, one second each, until the stop
    const QString visits = sim.PtzField(1, QStringLiteral("visits"));
    EXPECT_TRUE(visits.startsWith(QStringLiteral("3,4,3"))) << visits.toStdString();
    EXPECT_EQ(sim.PtzField(1, QStringLiteral("tour")), QStringLiteral("0"));
    // the box drawn from the picture's centre to three quarters of its width and height: the camera turned
    // right and down to the box's centre and zoomed in
    EXPECT_FALSE(client.Line(QStringLiteral("ptzflow box drawn=1")).isEmpty()) << all;
    EXPECT_EQ(sim.PtzField(1, QStringLiteral("mode")), QStringLiteral("1"));
    const double zoom = sim.PtzField(1, QStringLiteral("zoom")).toDouble();
    EXPECT_GT(zoom, 3) << "a box a quarter of the picture wide zooms in about four times";
    EXPECT_LT(zoom, 5.5);
    // a box drawn while the camera said nothing left the window at once
    ASSERT_FALSE(client.Line(QStringLiteral("ptzflow silenced=1")).isEmpty()) << all;
    const QString silentBox = client.Line(QStringLiteral("ptzflow silent-box"));
    ASSERT_FALSE(silentBox.isEmpty()) << all;
    EXPECT_LT(silentBox.section(QStringLiteral("ms="), 1).toInt(), kSilentBoxLimitMs) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}

// An IoT camera steered the same way: its moves travel as pass-through data of the window's stream.
TEST(PtzFlowTest, AnIotCameraTurnsWhileItsPadButtonIsHeld)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("IOT"), QStringLiteral("--channels"),
                        QStringLiteral("1"), QStringLiteral("--ptz")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Yard"), 1, true, 3);
    ASSERT_TRUE(WriteAdminSecret(data.path(), MakeAdminPassword(QStringLiteral("Io1!"))));
    HookClient client(data.path(), QStringLiteral("login=create,auto=0,ptzflow=iot"),
                      data.filePath(QStringLiteral("hook.log")));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("ptzflow held right"), kLineLimitMs)) << client.All();
    ASSERT_GE(StoppedAfter(sim, 1), 0) << "the release stopped it";
    const double right = sim.PtzField(1, QStringLiteral("pan")).toDouble();
    EXPECT_GT(right, 5) << client.All();
    EXPECT_EQ(sim.PtzField(1, QStringLiteral("transparent")), QStringLiteral("2"));
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_TRUE(client.Line(QStringLiteral("ptzflow stuck")).isEmpty()) << client.All();
}
