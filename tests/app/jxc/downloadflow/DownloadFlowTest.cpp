// The operator downloads minutes of a channel and plays them in the real client from the first start, by
// mouse only: the recording found and played on the playback page, the transport bar's download button,
// files ticked until they cover a minute and a half (three files or more), the download window opened from
// the main window's button with one task running at a time up to 100 %, and a finished file played in the
// local player.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MediaProbe.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// well inside the program's time-out: a stuck run ends by itself, with its log
constexpr int kRunLimitMs = 600000;
// the simulator's files last 20 to 40 s, the flow ticks 90 s of them
constexpr int kLongestFileSec = 40;
constexpr int kTickedSec = 90;
} // namespace

TEST(DownloadFlowTest, MinutesOfRecordingsDownloadedWatchedInTheWindowAndPlayed)
{
    // The playback flow runs first and plays two channels in step over a day without gaps.
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-gapless"),
                        QStringLiteral("--record-file-max"), QString::number(kLongestFileSec)});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    FlowRun run(data.path(), QStringLiteral("playflow=download"), QStringLiteral("playshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("playflow stuck")).isEmpty()) << all;
    EXPECT_TRUE(FindLine(lines, QStringLiteral("downloadflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("downloadflow sub-stream chosen=1")).isEmpty()) << all;
    const QString ticked = FindLine(lines, QStringLiteral("downloadflow ticked"));
    const int files = FieldText(ticked, QStringLiteral("files")).toInt();
    const int seconds = FieldText(ticked, QStringLiteral("seconds")).toInt();
    ASSERT_GE(files, 1) << all;
    EXPECT_GE(seconds, kTickedSec) << all;
    EXPECT_GE(files, 3) << all;
    EXPECT_EQ(FieldText(FindLine(lines, QStringLiteral("downloadflow window")), QStringLiteral("shown")),
              QStringLiteral("1"))
        << all;
    const QString progress = FindLine(lines, QStringLiteral("downloadflow progress"));
    EXPECT_TRUE(FieldBracketed(progress, QStringLiteral("line")).contains(QStringLiteral("/s - "))) << all;
    const QString done = FindLine(lines, QStringLiteral("downloadflow done"));
    ASSERT_FALSE(done.isEmpty()) << all;
    EXPECT_EQ(FieldText(done, QStringLiteral("most-running")), QStringLiteral("1"))
        << "one download at a time";
    EXPECT_FALSE(FindLine(lines, QStringLiteral("downloadflow finished-rows cut=[]")).isEmpty()) << all;
    EXPECT_TRUE(FieldBracketed(done, QStringLiteral("first")).endsWith(QLatin1Char('%'))) << all;
    EXPECT_TRUE(FieldBracketed(done, QStringLiteral("progress")).isEmpty())
        << "the button shows no percent once all are done";

    // every file complete under its final name, together as long as what was ticked
    double total = 0;
    int written = 0;
    for (const QString& line : lines) {
        if (!line.contains(QStringLiteral("downloadflow file ")))
            continue;
        EXPECT_EQ(FieldText(line, QStringLiteral("bar")), QStringLiteral("100")) << line.toStdString();
        const QString path = FieldBracketed(line, QStringLiteral("path"));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        total += ProbeSeconds(path);
        ++written;
        // the client's record folder is the user's: the files go again
        QFile::remove(path);
    }
    EXPECT_EQ(written, files);
    EXPECT_NEAR(total, seconds, 2.0 * files) << all;

    const QString playing = FindLine(lines, QStringLiteral("downloadflow playing"));
    ASSERT_FALSE(playing.isEmpty()) << all;
    EXPECT_EQ(FieldText(playing, QStringLiteral("error")), QStringLiteral("0"));
    EXPECT_NE(FieldText(playing, QStringLiteral("length")), QStringLiteral("00:00:00"));
    EXPECT_FALSE(FindLine(lines, QStringLiteral("downloadflow closed")).isEmpty()) << all;
    EXPECT_EQ(FindLine(lines, sim.password()), QString());
}
