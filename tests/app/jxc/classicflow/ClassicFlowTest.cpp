// The operator's classic playback frame in the real client from the first start, by mouse and keys:
// yesterday typed into the search panel's day, two channels double-clicked into two windows that play what
// the search found, the found files shown beside the page, one double-clicked and played, locked by a
// click in its lock column, and two rows ticked and downloaded through the download window as files that
// play.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/MediaProbe.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 500000;
// short files keep the downloads of whole files to seconds: they last 20 to 40 s
constexpr int kLongestFileSec = 40;
constexpr double kShortestFileSec = kLongestFileSec / 2.0;
} // namespace

TEST(ClassicFlowTest, TwoChannelsSearchedAFilePlayedLockedAndTwoDownloaded)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-file-max"),
                        QString::number(kLongestFileSec)});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    FlowRun run(data.path(), QStringLiteral("classicflow=1"), QStringLiteral("classicshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const std::string& all = run.All();
    EXPECT_FALSE(run.Has(QStringLiteral("classicflow stuck"))) << all;
    EXPECT_EQ(FieldBracketed(run.Line(QStringLiteral("classicflow typed")), QStringLiteral("day")),
              QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")))
        << all;
    // each double-clicked channel played in the window clicked before it
    EXPECT_TRUE(run.Has(QStringLiteral("classicflow opened channel=1 window=0 selected=0"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("classicflow opened channel=2 window=1 selected=1"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("classicflow played window=0 result=0"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("classicflow played window=1 result=0"))) << all;
    // the double-clicked row plays from its file's start
    const QString played = run.Line(QStringLiteral("classicflow row played"));
    ASSERT_FALSE(played.isEmpty()) << all;
    EXPECT_GE(FieldNumber(played, QStringLiteral("at")), FieldNumber(played, QStringLiteral("begin")));
    EXPECT_LE(FieldNumber(played, QStringLiteral("at")), FieldNumber(played, QStringLiteral("end")));
    EXPECT_FALSE(
        FieldBracketed(run.Line(QStringLiteral("classicflow locked")), QStringLiteral("file")).isEmpty())
        << all;
    EXPECT_TRUE(run.Has(QStringLiteral("classicflow ticked rows=2 mp4=1"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("classicflow download window shown=1"))) << all;
    int written = 0;
    for (const QString& line : run.Lines()) {
        if (!line.contains(QStringLiteral("classicflow file path=")))
            continue;
        const QString path = FieldBracketed(line, QStringLiteral("path"));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(path.endsWith(QStringLiteral(".mp4"))) << path.toStdString();
        // a whole file
        EXPECT_GT(ProbeSeconds(path), kShortestFileSec - 1.0) << path.toStdString();
        EXPECT_GT(DecodedFrames(path), 25) << path.toStdString();
        ++written;
        // the client's record folder is the user's: the files go again
        QFile::remove(path);
    }
    EXPECT_EQ(written, 2) << all;
    EXPECT_EQ(run.Line(sim.password()), QString());
}
