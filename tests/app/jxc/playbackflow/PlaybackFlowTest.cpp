// The operator finds and plays a recording in the real client from the first start, by mouse only: the
// playback page opened from the control panel, two channels ticked, yesterday picked in the calendar where
// its recordings are marked, the search playing it with its time line and files, a click on the time line
// moving the play there, a file of the list played, pause and play; then two channels in step, jumped to
// 10:30 and 14:00 by clicks on the time line.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 200000;
} // namespace

TEST(PlaybackFlowTest, ARecordingFoundPlayedAndMovedByTheTimeLine)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    FlowRun run(data.path(), QStringLiteral("playflow=1"), QStringLiteral("playshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("playflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow ticked Channel 01 checked=1")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow ticked Channel 02 checked=1")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow day clicked=1")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow marked")).isEmpty()) << all;
    const QString playing = FindLine(lines, QStringLiteral("playflow playing"));
    EXPECT_EQ(FieldNumber(playing, QStringLiteral("playing")), 2) << all;
    EXPECT_GT(FieldNumber(playing, QStringLiteral("segments")), 1) << all;
    EXPECT_GT(FieldNumber(playing, QStringLiteral("files")), 1) << all;
    // the time line's click moved the window: the picked moment is where it plays
    const QString seeked = FindLine(lines, QStringLiteral("playflow seeked"));
    ASSERT_FALSE(seeked.isEmpty()) << all;
    const int picked = FieldNumber(seeked, QStringLiteral("picked"));
    EXPECT_GT(picked, 0);
    EXPECT_LT(qAbs(FieldNumber(seeked, QStringLiteral("playing")) - picked), 20) << seeked.toStdString();
    EXPECT_GT(qAbs(FieldNumber(playing, QStringLiteral("second")) - picked), 3000) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow file begin=")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow paused")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow resumed")).isEmpty()) << all;
    // two channels in step, jumped to 10:30 and to 14:00 by clicks on the time line
    EXPECT_FALSE(FindLine(lines, QStringLiteral("playflow sync on")).isEmpty()) << all;
    QStringList steps;
    for (const QString& line : lines)
        if (line.contains(QStringLiteral("playflow in step")))
            steps << line;
    ASSERT_EQ(steps.size(), 2) << all;
    for (const auto& [line, second] :
         {std::make_pair(steps[0], 10 * 3600 + 30 * 60), std::make_pair(steps[1], 14 * 3600)}) {
        const int picked = FieldNumber(line, QStringLiteral("picked"));
        EXPECT_LT(qAbs(picked - second), 120)
            << line.toStdString(); // a pixel of the day's axis is about a minute
        EXPECT_LT(qAbs(FieldNumber(line, QStringLiteral("first")) - picked), 20) << line.toStdString();
        EXPECT_LE(qAbs(FieldNumber(line, QStringLiteral("first")) - FieldNumber(line, QStringLiteral("second"))), 2)
            << line.toStdString();
    }
    // a few seconds on, both still play, still in step
    const QString watched = FindLine(lines, QStringLiteral("playflow watched"));
    ASSERT_FALSE(watched.isEmpty()) << all;
    EXPECT_GT(FieldNumber(watched, QStringLiteral("first")), FieldNumber(watched, QStringLiteral("from")))
        << watched.toStdString();
    EXPECT_EQ(FieldNumber(watched, QStringLiteral("instep")), 1) << watched.toStdString();
    EXPECT_EQ(FindLine(lines, sim.password()), QString());
}
