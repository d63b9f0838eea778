// The operator's video wall in the real client, by mouse from the first start (the client runs on an X
// screen of the test's own, so drags are the window system's): a simulated decoder added on the device page,
// a 2 x 2 wall built from its four outputs in the editor, four simulated cameras dragged onto its panes, and
// the decoder itself reports all four decoding; a second wall renamed in the wall list; an unbound pane and a
// camera gone off line show on the page,
// and after a restart the wall comes back from the wall file and its panes decode again.
#include "support/DevsimLauncher.h"
#include "support/EventLoopWait.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 300000;
constexpr int kDecodeLimitMs = 30000;
constexpr int kCameras = 4;

// The decoder's pane lines ("pane window=W number=N ...").
QStringList Panes(DevsimLauncher& decoder)
{
    return decoder.Wall().split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QRegularExpression("^pane "));
}

bool Waits(const std::function<bool()>& done, int limitMs)
{
    return RunEventLoopUntil(done, limitMs, 200);
}
} // namespace

TEST(VideoWallFlowTest, ADecoderWallOfFourCamerasBuiltByMouseDecodesThemAll)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher decoder({QStringLiteral("--type"), QStringLiteral("decoder"), QStringLiteral("--channels"),
                            QStringLiteral("4")});
    ASSERT_TRUE(decoder.Start()) << decoder.Error().toStdString();
    DevsimLauncher cameras({QStringLiteral("--count"), QString::number(kCameras)});
    ASSERT_TRUE(cameras.Start()) << cameras.Error().toStdString();
    TempDataDir data;
    for (int i = 0; i < kCameras; ++i)
        StoreSimulatedDevice(data.path(), cameras, QStringLiteral("Cam %1").arg(i + 1), 1, true, 0, i);
    // the installation shows the video wall's tile on the control panel
    {
        QSettings settings(data.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ControlPanel/ShowVideoWall"), true);
    }
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    // the decoder's port and password reach the flow through an owner-only file, never its command line
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("wall-decoder"),
                                 QStringLiteral("%1 %2").arg(decoder.httpPort()).arg(decoder.password())));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString pictures = shots.isEmpty() ? QString() : QStringLiteral(",wallshots=%1").arg(shots);

    HookClient client(data.path(), QStringLiteral("login=create,auto=0,wallflow=build") + pictures,
                      data.filePath(QStringLiteral("hook.log")));
    client.UseDisplay(screen.Name());
    ASSERT_TRUE(client.Start());
    QDeadlineTimer deadline(kRunLimitMs);
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("wallflow decoding"), deadline.remainingTime()))
        << client.All();

    // the decoder's own state: all four wall windows show an output, and each pulls and decodes a camera
    const QStringList decoding = Panes(decoder);
    ASSERT_EQ(decoding.size(), kCameras) << decoder.Wall().toStdString();
    QSet<int> ports;
    for (const QString& pane : decoding) {
        EXPECT_TRUE(pane.contains(QStringLiteral(" number=1 "))) << pane.toStdString();
        EXPECT_TRUE(pane.contains(QStringLiteral(" link=3 decoding=1 "))) << pane.toStdString();
        const QRegularExpressionMatch source = QRegularExpression(" source=127.0.0.1:(\\d+)/1 ").match(pane);
        ASSERT_TRUE(source.hasMatch()) << pane.toStdString();
        ports.insert(source.captured(1).toInt());
    }
    QSet<int> cameraPorts;
    for (int i = 0; i < kCameras; ++i)
        cameraPorts.insert(cameras.httpPort(i));
    EXPECT_EQ(ports, cameraPorts);
    for (int output = 101; output <= 104; ++output) {
        EXPECT_TRUE(decoder.Wall().contains(QStringLiteral("output=%1 mode=0").arg(output)));
        const QImage shown = QImage::fromData(decoder.WallShot(output, 320));
        ASSERT_FALSE(shown.isNull()) << output;
        EXPECT_GT(qGray(shown.pixel(shown.width() / 2, shown.height() / 2)), 40) << output;
    }
    // the flow unbinds a pane only after this read
    QFile checked(data.filePath(QStringLiteral("wall-checked")));
    ASSERT_TRUE(checked.open(QIODevice::WriteOnly));
    checked.close();

    // pane 2 unbound from its button; then the camera of pane 3 leaves the network
    ASSERT_TRUE(client.WaitForLine(QStringLiteral("wallflow unbound"), deadline.remainingTime()))
        << client.All();
    EXPECT_TRUE(Waits([&] { return Panes(decoder).size() == kCameras - 1; }, kDecodeLimitMs))
        << decoder.Wall().toStdString();
    const QRegularExpressionMatch lost =
        QRegularExpression("pane3-port=(\\d+)").match(client.Line(QStringLiteral("wallflow unbound")));
    ASSERT_TRUE(lost.hasMatch()) << client.All();
    int lostIndex = -1;
    for (int i = 0; i < kCameras; ++i) {
        if (cameras.httpPort(i) == lost.captured(1).toInt())
            lostIndex = i;
    }
    ASSERT_GE(lostIndex, 0);
    ASSERT_TRUE(cameras.SetOffline(true, 0, lostIndex));
    EXPECT_TRUE(client.Finish(deadline.remainingTime()));
    EXPECT_EQ(client.process().exitCode(), 0);

    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow stuck")).isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow decoder"))
                    .contains(QStringLiteral("type=5 outputs=[101,102,103,104]")))
        << all;
    // the outputs were left out of the page's tree: only the four cameras show
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow page")).contains(QStringLiteral("note=1 rows=4")))
        << all;
    EXPECT_TRUE(
        client.Line(QStringLiteral("wallflow editor")).contains(QStringLiteral("name=[Video Wall 1]")))
        << all;
    // four outputs and four cameras for the wall, one output for the second wall
    EXPECT_EQ(client.Lines().filter(QStringLiteral("wallflow dragged=1")).size(), 9) << all;
    // a cancelled editor adds nothing; the second wall is listed but not applied until its tile's button
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow cancelled"))
                    .contains(QStringLiteral("walls=[Video Wall 1:2x2:4] current=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow second"))
                    .contains(QStringLiteral("walls=[Video Wall 1:2x2:4 Lobby wall:1x1:1] current=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow list-applied"))
                    .contains(QStringLiteral("button=[Lobby wall] windows=1")))
        << all;
    // renamed in its tile: the button and the wall file follow
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow renamed"))
                    .contains(QStringLiteral("button=[Lobby west] file=[Video Wall 1,Lobby west]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow removed"))
                    .contains(QStringLiteral("walls=[Video Wall 1:2x2:4] tiles=1")))
        << all;
    // the tree filter hides every camera for a text none holds, and shows them again once cleared
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow filtered")).contains(QStringLiteral("hidden=4"))) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow unfiltered")).contains(QStringLiteral("hidden=0")))
        << all;
    // the pane menu: decoding stopped and started on the decoder, the offline camera's pane unbound
    EXPECT_TRUE(
        client.Line(QStringLiteral("wallflow stopped")).contains(QStringLiteral("|connected|not decoding")))
        << all;
    EXPECT_TRUE(
        client.Line(QStringLiteral("wallflow started")).contains(QStringLiteral("|connected|decoding")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("wallflow menu-unbound")).isEmpty()) << all;
    EXPECT_TRUE(
        client.Line(QStringLiteral("wallflow split mode=1")).contains(QStringLiteral("panes=4 selected=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow split mode=0")).contains(QStringLiteral("panes=1")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow cells"))
                    .contains(QStringLiteral("[Output 01|HDMI 1920x1080 Output 02|HDMI 1920x1080 "
                                             "Output 03|HDMI 1920x1080 Output 04|HDMI 1920x1080]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow applied"))
                    .contains(QStringLiteral(
                        "walls=[Video Wall 1:2x2:4] windows=[101:1001 102:1002 103:1003 104:1004]")))
        << all;
    EXPECT_TRUE(client.Line(QStringLiteral("wallflow offline-seen"))
                    .contains(QStringLiteral("|not connected|not decoding")))
        << all;
    // the decoder: pane 3 let go by the menu, pane 1 decoding again on its window of one pane
    const QStringList left = Panes(decoder);
    EXPECT_EQ(left.size(), kCameras - 2) << decoder.Wall().toStdString();
    EXPECT_TRUE(decoder.Wall().contains(QStringLiteral("window=1001 cell=1 output=101 mode=0")))
        << decoder.Wall().toStdString();
    EXPECT_FALSE(left.filter(QStringLiteral("pane window=1003 ")).size()) << decoder.Wall().toStdString();
    EXPECT_FALSE(QString::fromStdString(all).contains(decoder.password()));
    EXPECT_FALSE(QString::fromStdString(all).contains(cameras.password()));

    // a restart: the wall comes back from the wall file and its panes decode again
    ASSERT_TRUE(cameras.SetOffline(false, 0, lostIndex));
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    HookClient again(data.path(), QStringLiteral("login=type,wallflow=check") + pictures,
                     data.filePath(QStringLiteral("hook2.log")));
    again.UseDisplay(screen.Name());
    ASSERT_TRUE(again.Start());
    EXPECT_TRUE(again.Finish(deadline.remainingTime()));
    EXPECT_EQ(again.process().exitCode(), 0);
    EXPECT_TRUE(again.Line(QStringLiteral("wallflow reopened"))
                    .contains(QStringLiteral("walls=[Video Wall 1:2x2:4]")))
        << again.All();
    EXPECT_TRUE(again.Line(QStringLiteral("wallflow stuck")).isEmpty()) << again.All();
}
