// The operator's smart pages in the real client, by mouse, from the first start (administrator made in the
// dialog), on a simulated NVR: the AI-detection page with a channel dragged into its window, detections as
// tiles with pictures, a tile's details playing the clip before the detection (the simulator's clock in the
// picture says so) and downloading it as an mp4 that ffprobe reads; the people-counting page ticking two
// cameras for last week, its chart and table, and the CSV export read back by Python's csv reader with the
// simulator's own numbers.
#include "support/CsvRows.h"
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MediaProbe.h"
#include "support/PatternText.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 240000;

} // namespace

TEST(SmartFlowTest, DetectionsArriveAsTilesAndADetailsClipPlaysAndDownloadsByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--smart-rate"), QStringLiteral("1"),
                        QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate NVR"), 4, true);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    const QString clips = data.filePath(QStringLiteral("clips"));
    FlowRun client(data.path(), QStringLiteral("auto=0,smartflow=detect,smartdir=%1").arg(clips),
                   QStringLiteral("smartshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("smartflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("smartflow opened working=1")).isEmpty()) << all;
    // tiles with pictures, each of which is on disk, of the dragged channel
    const QString tiles = client.Line(QStringLiteral("smartflow tiles"));
    EXPECT_FALSE(FieldBracketed(tiles, QStringLiteral("files")).contains(QStringLiteral(":0")))
        << tiles.toStdString();
    EXPECT_TRUE(tiles.contains(QStringLiteral("_Gate NVR]"))) << tiles.toStdString();
    // the tile paints its channel and its time, cut to its cell where it must, the whole text in the tip
    EXPECT_EQ(FieldBracketed(tiles, QStringLiteral("time")).size(), 19) << tiles.toStdString();
    for (const char* field : {"channel", "time"}) {
        const QString whole = FieldBracketed(tiles, QLatin1String(field));
        QString painted = FieldBracketed(tiles, QStringLiteral("painted-") + QLatin1String(field));
        EXPECT_EQ(FieldBracketed(tiles, QLatin1String(field) + QStringLiteral("-tip")),
                  painted == whole ? QString() : whole)
            << tiles.toStdString();
        if (painted.endsWith(QChar(0x2026)))
            painted.chop(1);
        EXPECT_FALSE(painted.isEmpty()) << tiles.toStdString();
        EXPECT_TRUE(whole.startsWith(painted)) << tiles.toStdString();
    }

    // the clip's window shows the result's device and channel, playing back
    const QString clip = client.Line(QStringLiteral("smartflow clip"));
    EXPECT_EQ(FieldBracketed(clip, QStringLiteral("grid")), FieldBracketed(clip, QStringLiteral("result")))
        << clip.toStdString();
    EXPECT_TRUE(clip.contains(QStringLiteral("playback=1"))) << clip.toStdString();

    // the clip played from 20 s before the detection: the simulator's clock burnt into the snapshot
    const QString snapshot = client.Line(QStringLiteral("smartflow snapshot"));
    const QImage picture(FieldBracketed(snapshot, QStringLiteral("path")));
    ASSERT_FALSE(picture.isNull()) << snapshot.toStdString();
    const QDateTime clock =
        QDateTime::fromString(ReadPatternLine(picture, 1, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime detection = QDateTime::fromString(FieldBracketed(snapshot, QStringLiteral("detection")),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(clock.isValid() && detection.isValid()) << snapshot.toStdString();
    EXPECT_GE(clock.secsTo(detection), 10) << snapshot.toStdString();
    EXPECT_LE(clock.secsTo(detection), 21) << snapshot.toStdString();

    // the snapshot was opened with the desktop's picture program, and no notice was needed
    EXPECT_EQ(FieldBracketed(client.Line(QStringLiteral("smartflow desktop-open")), QStringLiteral("path")),
              FieldBracketed(snapshot, QStringLiteral("path")))
        << all;
    EXPECT_TRUE(snapshot.contains(QStringLiteral("told=0"))) << snapshot.toStdString();
    // the camera's picture is its operator's alone, as the folders the program made for it
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QString snapshotPath = FieldBracketed(snapshot, QStringLiteral("path"));
    EXPECT_EQ(QFile::permissions(snapshotPath) & others, QFile::Permissions()) << snapshotPath.toStdString();
    EXPECT_EQ(QFile::permissions(QFileInfo(snapshotPath).absolutePath()) & others, QFile::Permissions())
        << snapshotPath.toStdString();

    // one mp4 of the clip, named after the clip's own span (it ends at the detection), and told
    const QString downloaded = client.Line(QStringLiteral("smartflow downloaded"));
    const QString file = FieldBracketed(downloaded, QStringLiteral("file"));
    ASSERT_FALSE(file.isEmpty()) << all;
    EXPECT_EQ(FieldBracketed(downloaded, QStringLiteral("told")), file) << downloaded.toStdString();
    // and so is its video
    EXPECT_EQ(QFile::permissions(file) & others, QFile::Permissions()) << file.toStdString();
    const QStringList span = QFileInfo(file).completeBaseName().split(QLatin1Char('-'));
    ASSERT_EQ(span.size(), 2) << file.toStdString();
    const QDateTime from = QDateTime::fromString(span.at(0), QStringLiteral("yyyyMMddHHmmss"));
    const QDateTime to = QDateTime::fromString(span.at(1), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(to, detection) << file.toStdString();
    EXPECT_EQ(from.secsTo(to), 20) << file.toStdString();
    const double seconds = ProbeSeconds(file);
    EXPECT_GT(seconds, 15.0) << file.toStdString();
    EXPECT_LT(seconds, 22.0) << file.toStdString();
    // the clip on the whole screen (1600 x 1000 of the virtual screen) takes the keyboard; Escape brings it
    // back into the dialog
    EXPECT_TRUE(
        client.Line(QStringLiteral("smartflow clip-full-screen")).contains(QStringLiteral("size=1600x1000")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("smartflow clip-back in-dialog=1")).isEmpty()) << all;
    // the video stops at the detection and stays there
    const QString end = client.Line(QStringLiteral("smartflow clip-end"));
    EXPECT_EQ(FieldBracketed(end, QStringLiteral("clock")), QStringLiteral("00:20/00:20")) << all;
    EXPECT_TRUE(end.contains(QStringLiteral("bar=20 end=20 playing=0"))) << end.toStdString();
    EXPECT_FALSE(client.Line(QStringLiteral("smartflow closed player=0")).isEmpty()) << all;

    // full screen by its button is one window of the screen manager; Escape brings the video back
    EXPECT_TRUE(client.Line(QStringLiteral("smartflow full-screen")).contains(QStringLiteral("containers=1")))
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("smartflow left-full-screen in-page=1 button=1")).isEmpty())
        << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}

TEST(SmartFlowTest, TwoCamerasLastWeekChartTableAndCsvByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--people-counting")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate NVR"), 4, true);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    const QString csv = data.filePath(QStringLiteral("week.csv"));
    FlowRun client(data.path(), QStringLiteral("auto=0,smartflow=people,smartfile=%1").arg(csv),
                   QStringLiteral("smartshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("peopleflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("peopleflow ticked")).isEmpty()) << all;
    const QString period = client.Line(QStringLiteral("peopleflow period picked=1"));
    ASSERT_FALSE(period.isEmpty()) << all;
    const QDate monday = QDate::fromString(FieldBracketed(period, QStringLiteral("monday")), Qt::ISODate);
    ASSERT_TRUE(monday.isValid());
    EXPECT_EQ(monday,
              QDate::currentDate().addDays(-7).addDays(1 - QDate::currentDate().addDays(-7).dayOfWeek()));
    EXPECT_TRUE(client.Line(QStringLiteral("peopleflow report")).contains(QStringLiteral("rows=7"))) << all;

    // the CSV, read by a real CSV reader: the titles, then one row per weekday with the simulator's sums
    QStringList rows;
    ASSERT_TRUE(ReadCsvRows(csv, rows));
    ASSERT_EQ(rows.size(), 8) << all;
    EXPECT_EQ(rows.first().split(QLatin1Char('|')).size(), 5);
    for (int day = 0; day < 7; ++day) {
        const QStringList cells = rows.at(day + 1).split(QLatin1Char('|'));
        ASSERT_EQ(cells.size(), 5);
        for (const QString& cell : cells)
            EXPECT_TRUE(cell.startsWith(QLatin1Char('\t'))) << rows.at(day + 1).toStdString();
        for (int channel = 1; channel <= 2; ++channel) {
            int entered = 0;
            int exited = 0;
            const QString hours = sim.People(
                QStringLiteral("idc=%1&date=%2").arg(channel).arg(monday.addDays(day).toString(Qt::ISODate)));
            for (const QString& pair : hours.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                entered += pair.section(QLatin1Char(','), 0, 0).toInt();
                exited += pair.section(QLatin1Char(','), 1, 1).toInt();
            }
            EXPECT_EQ(cells.at(2 * channel - 1).trimmed().toInt(), entered)
                << "day " << day << " channel " << channel;
            EXPECT_EQ(cells.at(2 * channel).trimmed().toInt(), exited)
                << "day " << day << " channel " << channel;
        }
    }
}

// The whistle of a window's own tool bar on the AI-detection page, by mouse: the device was stored without
// its channels' lights (the client learns them at its log-in), so the bar offers the switch; a press the
// device takes turns the whistle on and the button shows it on (no warning light: nothing reads the
// whistle again); a press the device refuses is told and the button shows it off.
TEST(SmartFlowTest, AWindowsWhistleFollowsTheDevicesAnswerByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--whistle-only"), QStringLiteral("--lights-refused"),
                        QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate NVR"), 4, true);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));
    FlowRun client(data.path(), QStringLiteral("auto=0,lightsflow=1"), QStringLiteral("lightsshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("lightsflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("lightsflow offered channel=1 whistle=1 light=0")).isEmpty()) << all;
    EXPECT_TRUE(client.Line(QStringLiteral("lightsflow whistle channel=1"))
                    .contains(QStringLiteral("checked=1 told=0")))
        << all;
    EXPECT_EQ(sim.ChannelValue(1, QStringLiteral("whistle")), 1);
    const QString refused = client.Line(QStringLiteral("lightsflow refused channel=2"));
    EXPECT_TRUE(refused.contains(QStringLiteral("checked=0 state=0"))) << all;
    EXPECT_TRUE(refused.contains(QStringLiteral("Operation failed"))) << all;
    EXPECT_EQ(sim.ChannelValue(2, QStringLiteral("whistle")), 0);
}
