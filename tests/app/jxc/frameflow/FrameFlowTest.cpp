// The classic playback frame, opened as its own program opens it, by mouse against the simulator: four
// channels bound by double click and by drag play, a seek on the record bar, synchronous play, a layout
// within the window limit, a clip cut from marks that downloads and plays as a local file, smart
// playback of the periods a motion search marked, and an event search whose results dock and pop out.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MediaProbe.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// well inside the program's time-out: a stuck run ends by itself, with its log
constexpr int kRunLimitMs = 600000;
// the clip downloads the recordings it overlaps: files of 15 to 30 s keep it to seconds
constexpr int kLongestFileSec = 30;
constexpr int kInStepSeconds = 60;
constexpr int kNextRecordingSeconds = 3600;
// a clip's file may start at the key frame before its first mark
constexpr double kClipSlackSeconds = 3.0;
} // namespace

TEST(FrameFlowTest, FourChannelsInStepAClipPlayedLocallyAndSmartPeriods)
{
    // the channels are dragged: the window system's drag loop runs on an X screen of the test's own
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-file-max"),
                        QString::number(kLongestFileSec), QStringLiteral("--smart"), QStringLiteral("all")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    FlowRun run(data.path(), QStringLiteral("frameflow=1"), QStringLiteral("frameshots"));
    run.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    run.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const std::string& all = run.All();
    EXPECT_FALSE(run.Has(QStringLiteral("frameflow stuck"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow opened frame=1 windows=9 sync=4"))) << all;
    // two channels double-clicked into the windows clicked before, two dragged onto theirs
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow double-clicked channel=1 window=0 current=0"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow double-clicked channel=2 window=1 current=1"))) << all;
    // channels 3 and 4 are dragged onto windows 3 and 4, dropped where the operator lets go; all four play
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow dragged channel=3 window=2 dropped=1"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow dragged channel=4 window=3 dropped=1"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow dropped window=2"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow dropped window=3"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow four playing"))) << all;
    // the record bar's click moved window 1 to the clicked time
    const QString seeked = run.Line(QStringLiteral("frameflow seeked window=0"));
    ASSERT_FALSE(seeked.isEmpty()) << all;
    EXPECT_LT(
        std::abs(FieldNumber(seeked, QStringLiteral("at")) - FieldNumber(seeked, QStringLiteral("target"))),
        300);
    // synchronous play from the record bar's time: every window went there (or on to its next recording)
    // and left where it played before
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow sync on=1 checked=1"))) << all;
    const int syncAt = FieldNumber(seeked, QStringLiteral("at"));
    const QString synced = run.Line(QStringLiteral("frameflow sync seconds="));
    ASSERT_FALSE(synced.isEmpty()) << all;
    const QStringList seconds = FieldText(synced, QStringLiteral("seconds")).split(QLatin1Char(','));
    ASSERT_EQ(seconds.size(), 4) << all;
    for (const QString& second : seconds) {
        EXPECT_GE(second.toInt(), syncAt - kInStepSeconds) << all;
        EXPECT_LE(second.toInt(), syncAt + kNextRecordingSeconds) << synced.toStdString();
    }
    // the picker offers nine windows but not sixteen (the window limit); nine windows keep the four playing
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow picker nine=1 sixteen=0 limit=9"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow layout windows=9 playing=4"))) << all;
    // a clip from two marks went through the download service into an mp4 that plays
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow clip start checked=1"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow clip dialog shown formats=3"))) << all;
    const QString clip =
        FieldBracketed(run.Line(QStringLiteral("frameflow clip file path=")), QStringLiteral("path"));
    ASSERT_FALSE(clip.isEmpty()) << all;
    EXPECT_TRUE(QFileInfo::exists(clip)) << clip.toStdString();
    EXPECT_TRUE(clip.endsWith(QStringLiteral(".mp4"))) << clip.toStdString();
    EXPECT_GT(ProbeSeconds(clip), 1.0) << clip.toStdString();
    // the file holds the clip between the marks, not the whole recordings around it
    const int clipSpan =
        FieldNumber(run.Line(QStringLiteral("frameflow clip end at=")), QStringLiteral("at")) -
        FieldNumber(run.Line(QStringLiteral("frameflow clip start checked=")), QStringLiteral("at"));
    EXPECT_GT(clipSpan, 0) << all;
    EXPECT_LE(ProbeSeconds(clip), clipSpan + kClipSlackSeconds) << clip.toStdString();
    EXPECT_GT(DecodedFrames(clip), 10) << clip.toStdString();
    // named by the record naming rule: the device's GUID (this stored device has none), channel 1 of window
    // 1, the main stream searched, the clip's day
    EXPECT_TRUE(QFileInfo(clip).fileName().startsWith(
        QStringLiteral("-1-1-") + QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"))))
        << clip.toStdString();
    // the clip opened again as a local file from its folder's list plays in window 1 of the local file bar
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow file listed name=[") + QFileInfo(clip).fileName() +
                        QLatin1Char(']')))
        << all;
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow local played player=1"))) << all;
    // while it plays, the position slider and the played time move on, on the screen too
    const QString position = run.Line(QStringLiteral("frameflow local position"));
    const QString moved = run.Line(QStringLiteral("frameflow local moved"));
    ASSERT_FALSE(position.isEmpty()) << all;
    ASSERT_FALSE(moved.isEmpty()) << all;
    EXPECT_GT(FieldNumber(position, QStringLiteral("slider")), 0) << position.toStdString();
    EXPECT_GT(FieldNumber(moved, QStringLiteral("slider")), FieldNumber(position, QStringLiteral("slider")))
        << moved.toStdString();
    EXPECT_GT(FieldNumber(moved, QStringLiteral("played")), FieldNumber(position, QStringLiteral("played")))
        << moved.toStdString();
    EXPECT_EQ(FieldNumber(moved, QStringLiteral("painted")), 1) << moved.toStdString();
    // without custom.ini the played time takes "#2285CE" and the total time "#000000"
    EXPECT_TRUE(run.Has(QStringLiteral("frameflow local colours played=#2285ce total=#000000"))) << all;
    EXPECT_EQ(FieldNumber(moved, QStringLiteral("markup")), 0) << moved.toStdString();
    EXPECT_FALSE(run.Has(QStringLiteral("frameflow message shown"))) << all;
    // smart playback: the motion search marked periods; outside them the window hurries at x8, inside it
    // plays at x1
    EXPECT_GT(FieldNumber(run.Line(QStringLiteral("frameflow smart periods=")), QStringLiteral("periods")), 0)
        << all;
    int outsideFast = 0;
    int insideNormal = 0;
    for (const QString& line : run.Lines()) {
        if (!line.contains(QStringLiteral("frameflow smart tick")))
            continue;
        const bool inside = FieldNumber(line, QStringLiteral("inside")) == 1;
        const int level = FieldNumber(line, QStringLiteral("level"));
        outsideFast += !inside && level == 3 ? 1 : 0;
        insideNormal += inside && level == 0 ? 1 : 0;
    }
    EXPECT_GT(outsideFast + insideNormal, 0) << all;
    EXPECT_GT(outsideFast, 0) << all;
    EXPECT_GT(insideNormal, 0) << all;
    // the event tab: what a search found shows docked at once and the toggle says so; the pop button puts it
    // in a dialog of 1020 x 600, the toggle docks it again, the pane's hide button takes it away
    EXPECT_GT(FieldNumber(run.Line(QStringLiteral("frameflow events rows=")), QStringLiteral("rows")), 0)
        << all;
    EXPECT_TRUE(run.Line(QStringLiteral("frameflow events rows="))
                    .contains(QStringLiteral("docked=1 popped=0 dialog=0x0 toggle=open")))
        << all;
    EXPECT_TRUE(run.Line(QStringLiteral("frameflow events popped"))
                    .contains(QStringLiteral("docked=0 popped=1 dialog=1020x600 toggle=closed")))
        << all;
    EXPECT_TRUE(run.Line(QStringLiteral("frameflow events docked again"))
                    .contains(QStringLiteral("docked=1 popped=0 dialog=1020x600 toggle=open")))
        << all;
    EXPECT_TRUE(run.Line(QStringLiteral("frameflow events hidden"))
                    .contains(QStringLiteral("docked=0 popped=0 dialog=1020x600 toggle=closed")))
        << all;
    QFile::remove(clip);
    EXPECT_EQ(run.Line(sim.password()), QString());
}
