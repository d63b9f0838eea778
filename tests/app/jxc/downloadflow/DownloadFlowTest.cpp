// The operator downloads an hour of a channel and plays it in the real client from the first start, by
// mouse only: the recording found and played on the playback page, the transport bar's download button,
// files ticked until they cover an hour, the download window opened from the main window's button with one
// task running at a time up to 100 %, and a finished file played in the local player.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/MediaProbe.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 1750000;

QString Field(const QString& line, const QString& name)
{
    const int at = line.indexOf(name + QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + name.size() + 1).section(QLatin1Char(' '), 0, 0);
}
QString Bracketed(const QString& line, const QString& name)
{
    const int at = line.indexOf(name + QStringLiteral("=["));
    return at < 0 ? QString() : line.mid(at + name.size() + 2).section(QLatin1Char(']'), 0, 0);
}
} // namespace

TEST(DownloadFlowTest, AnHourDownloadedWatchedInTheWindowAndPlayed)
{
    // The playback flow runs first and plays two channels in step over a day without gaps.
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    const QString log = data.filePath(QStringLiteral("hook.log"));
    QString hook = QStringLiteral("login=create,playflow=download");
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",playshots=%1").arg(shots);
    HookClient client(data.path(), hook, log);
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);

    const QStringList lines = client.Lines();
    const std::string all = lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("playflow stuck")).isEmpty()) << all;
    EXPECT_TRUE(FindLine(lines, QStringLiteral("downloadflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("downloadflow sub-stream chosen=1")).isEmpty()) << all;
    const QString ticked = FindLine(lines, QStringLiteral("downloadflow ticked"));
    const int files = Field(ticked, QStringLiteral("files")).toInt();
    const int seconds = Field(ticked, QStringLiteral("seconds")).toInt();
    ASSERT_GE(files, 1) << all;
    EXPECT_GE(seconds, 3600) << all;
    EXPECT_EQ(Field(FindLine(lines, QStringLiteral("downloadflow window")), QStringLiteral("shown")), QStringLiteral("1"))
        << all;
    const QString progress = FindLine(lines, QStringLiteral("downloadflow progress"));
    EXPECT_TRUE(Bracketed(progress, QStringLiteral("line")).contains(QStringLiteral("/s - "))) << all;
    const QString done = FindLine(lines, QStringLiteral("downloadflow done"));
    ASSERT_FALSE(done.isEmpty()) << all;
    EXPECT_EQ(Field(done, QStringLiteral("most-running")), QStringLiteral("1")) << "one download at a time";
    EXPECT_TRUE(Bracketed(done, QStringLiteral("first")).endsWith(QLatin1Char('%'))) << all;
    EXPECT_TRUE(Bracketed(done, QStringLiteral("progress")).isEmpty()) << "the button shows no percent once all are done";

    // every file complete under its final name, together as long as what was ticked
    double total = 0;
    int written = 0;
    for (const QString& line : lines) {
        if (!line.contains(QStringLiteral("downloadflow file ")))
            continue;
        EXPECT_EQ(Field(line, QStringLiteral("bar")), QStringLiteral("100")) << line.toStdString();
        const QString path = Bracketed(line, QStringLiteral("path"));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        total += ProbeSeconds(path);
        ++written;
        // the client's record folder is the user's: the hour goes again
        QFile::remove(path);
    }
    EXPECT_EQ(written, files);
    EXPECT_NEAR(total, seconds, 2.0 * files) << all;

    const QString playing = FindLine(lines, QStringLiteral("downloadflow playing"));
    ASSERT_FALSE(playing.isEmpty()) << all;
    EXPECT_EQ(Field(playing, QStringLiteral("error")), QStringLiteral("0"));
    EXPECT_NE(Field(playing, QStringLiteral("length")), QStringLiteral("00:00:00"));
    EXPECT_FALSE(FindLine(lines, QStringLiteral("downloadflow closed")).isEmpty()) << all;
    EXPECT_EQ(FindLine(lines, sim.password()), QString());
}
