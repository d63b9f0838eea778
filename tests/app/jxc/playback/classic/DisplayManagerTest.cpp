// The player engine on the simulator's recordings: open, play, pause, step, speeds, backwards, debounced
// seeks, window switches, closing and teardown.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/search/SearchManager.h"

#include "JXFSBase/CJXFileDescList.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Seconds of recording a test asks for. The seeks below go at most 300 s past the start, which
// leaves room to play on within the same recording.
constexpr int kSpan = 600;
constexpr int kFfmpegLimitMs = 60000;
// Length of the generated clip; the checks on its measured length allow one second either way.
constexpr int kLocalSeconds = 6;
} // namespace

class DisplayManagerTest : public ClassicFixture
{
protected:
    // Waits a while and answers how far the window's play time moved, in ms.
    int64_t Advance(int wnd, int ms)
    {
        // Both readings must be real times, since PlayMs answers -1 for a window without one. The
        // result is negative when the window plays backwards.
        const int64_t before = PlayMs(wnd);
        QTest::qWait(ms);
        return PlayMs(wnd) - before;
    }
};

TEST_F(DisplayManagerTest, PlaysPausesStepsAndChangesSpeed)
{
    const int second = RecordedSecond(1, kSpan);
    ASSERT_GE(second, 0);
    // Set up before playing starts, so the change to playing is caught. The signal's third
    // argument is 1 here and 0 once a channel has stopped.
    QSignalSpy status(m_engine.get(), &CDisplayManager::signalPlayStatusChanged);
    ASSERT_TRUE(PlayChannel(0, 1, second));
    EXPECT_EQ(m_engine->GetPlayState(0), VMSDataPBGrid::kPlaying);
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.last().at(2).toInt(), 1);
    EXPECT_GT(Advance(0, 1500), 500);

    ASSERT_EQ(m_engine->SetPause(0, true), 0);
    EXPECT_EQ(m_engine->GetPlayState(0), VMSDataPBGrid::kPaused);
    // Lets the pause settle first, so that only movement after it counts against the 80 ms
    // allowed.
    QTest::qWait(400);
    EXPECT_LE(std::abs(Advance(0, 1200)), 80);

    // One step must move the time forward, but by no more than 200 ms, which tells a single step
    // from resumed playing.
    const int64_t beforeStep = PlayMs(0);
    ASSERT_TRUE(m_engine->StepFrame(0, false));
    EXPECT_EQ(m_engine->GetPlayState(0), VMSDataPBGrid::kStepping);
    ASSERT_TRUE(WaitFor([&] { return PlayMs(0) > beforeStep; }));
    EXPECT_LE(PlayMs(0) - beforeStep, 200);

    ASSERT_EQ(m_engine->Resume(0), 0);
    const int64_t normal = Advance(0, 2000);
    m_engine->SetSpeed(0, 2);
    EXPECT_EQ(m_engine->GetSpeedLevel(0), 2);
    // Keeps the moment of the change out of the measurement; both speeds are then compared over
    // the same 2000 ms wait.
    QTest::qWait(500);
    const int64_t fast = Advance(0, 2000);
    EXPECT_GT(fast, normal * 2) << normal << " " << fast;
    // the speed steps wrap
    m_engine->SetSpeed(0, 4);
    m_engine->Faster(0);
    EXPECT_EQ(m_engine->GetSpeedLevel(0), 0);
}

TEST_F(DisplayManagerTest, ABackwardWindowPlaysTowardsEarlierTimes)
{
    const int second = RecordedSecond(2, kSpan);
    ASSERT_GE(second, 0);
    // Starts 300 s into the span, so there is recording behind the start to play backwards
    // through.
    ASSERT_TRUE(PlayChannel(0, 2, second + 300));
    ASSERT_EQ(m_engine->PlayBackward(0), 0);
    EXPECT_EQ(m_engine->GetDirection(0), -1);
    QTest::qWait(1000);
    // Going backwards makes the advance negative: at least 500 ms towards earlier times within the
    // 3 s wait.
    EXPECT_LT(Advance(0, 3000), -500);
    ASSERT_EQ(m_engine->PlayForward(0), 0);
    EXPECT_EQ(m_engine->GetDirection(0), 1);
    QTest::qWait(1000);
    EXPECT_GT(Advance(0, 2000), 500);
}

TEST_F(DisplayManagerTest, OfABurstOfSeeksOnlyTheLastRunsAboutASecondLater)
{
    const int second = RecordedSecond(1, kSpan);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(PlayChannel(0, 1, second));
    const int targets[] = {second + 60, second + 120, second + 300};
    for (int target : targets) {
        // The seeks come 150 ms apart, less than the wait before one runs, so each takes the place
        // of the one before.
        m_engine->QueueSeek(0, At(target), false);
        QTest::qWait(150);
    }
    EXPECT_TRUE(m_engine->IsSeekPending(At(second), 1));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&] { return PlayMs(0) >= int64_t(targets[2]) * 1000; }));
    // The clock started after the loop's last 150 ms wait, so 800 ms here means about 950 ms since
    // the last seek was queued.
    EXPECT_GE(clock.elapsed(), 800);
    // the earlier targets never played: the picture jumped straight past them
    EXPECT_LT(PlayMs(0), int64_t(targets[2] + 10) * 1000);
    // The seek may still count as pending when its first picture shows, so this waits until it no
    // longer does for the time now played.
    ASSERT_TRUE(WaitFor([&] {
        CJXTime time;
        m_engine->GetPlaybackTime(0, time);
        return !m_engine->IsSeekPending(time, 1);
    }));
}

TEST_F(DisplayManagerTest, AWindowSwitchNeverResumesTheWrongPlayer)
{
    const int first = RecordedSecond(1, kSpan);
    const int second = RecordedSecond(3, kSpan);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(PlayChannel(0, 1, first));
    ASSERT_TRUE(PlayChannel(1, 3, second));
    m_engine->SetCurrentWindow(0);
    // Both windows are paused, so whichever plays later was resumed by the seek.
    ASSERT_EQ(m_engine->SetPause(0, true), 0);
    ASSERT_EQ(m_engine->SetPause(1, true), 0);
    m_engine->QueueSeek(0, At(first + 200), false);
    // the operator picks window 1 while the seek of window 0 waits
    m_engine->SetCurrentWindow(1);
    ASSERT_TRUE(WaitFor([&] { return PlayMs(0) >= int64_t(first + 200) * 1000; }));
    QTest::qWait(300);
    // The seek starts its own window again, although it was paused and is no longer the current
    // one; window 1 must stay paused.
    EXPECT_EQ(m_engine->GetPlayState(0), VMSDataPBGrid::kPlaying);
    EXPECT_EQ(m_engine->GetPlayState(1), VMSDataPBGrid::kPaused);
    EXPECT_GT(Advance(0, 1500), 500);
    EXPECT_LE(std::abs(Advance(1, 1500)), 80);
}

// Two windows play the same channel. Closing the first sends no status, because the other still
// plays it; closing the second sends the one stop.
TEST_F(DisplayManagerTest, ClosingTheLastWindowOfAChannelReportsItStopped)
{
    const int second = RecordedSecond(4, kSpan);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(PlayChannel(0, 4, second));
    ASSERT_TRUE(PlayChannel(1, 4, second));
    // Created after both windows play, so only the signals from closing are counted.
    QSignalSpy status(m_engine.get(), &CDisplayManager::signalPlayStatusChanged);
    m_engine->CloseWindow(0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(m_engine->GetWindowPlayer(0), nullptr);
    EXPECT_EQ(m_engine->GetPlayState(0), VMSDataPBGrid::kIdle);
    m_engine->CloseWindow(1);
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.first().at(2).toInt(), 0);
    EXPECT_FALSE(m_engine->IsAnyPlaying());
    // the window keeps its record, cleared: no files and no channel
    ASSERT_NE(m_engine->GetWindowData(0), nullptr);
    EXPECT_EQ(m_engine->GetWindowFiles(0), nullptr);
    EXPECT_EQ(m_engine->GetWindowData(0)->GetChanID(), 0u);
}

TEST_F(DisplayManagerTest, TeardownWhileSeeksArePendingStopsCleanly)
{
    const int second = RecordedSecond(5, kSpan);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(PlayChannel(0, 5, second));
    ASSERT_TRUE(PlayChannel(1, 5, second));
    // The seeks alternate between windows 0 and 1, and each window gets both kinds, so both have
    // work waiting when the engine goes.
    for (int i = 0; i < 5; ++i) {
        m_engine->QueueSeek(i % 2, At(second + 10 * i), false);
        m_engine->QueueSmartSeek(i % 2, At(second + 20 * i));
    }
    m_engine->SetPollWindow(0);
    QElapsedTimer clock;
    clock.start();
    // The search goes before the engine it points to, as in TearDown, whose own resets then find
    // nothing left to delete.
    m_search.reset();
    m_engine.reset();
    // the debounce wait ends with the stop, not a second later
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(DisplayManagerTest, FilesOfASearchGoToTheirWindowAndClosingDropsThem)
{
    ASSERT_TRUE(SearchWindow(2, 6));
    CJXFileDescList* files = m_engine->GetWindowFiles(2);
    ASSERT_TRUE(files);
    for (const CJXFileDesc* file : *files)
        EXPECT_EQ(file->GetChannelNum(), 5);
    EXPECT_EQ(m_engine->GetWindowFiles(3), nullptr);
    // The windows are 0 to 8, so 9 is the first number refused.
    EXPECT_EQ(m_engine->SetWindowFiles(9, nullptr), -1);
    EXPECT_FALSE(m_engine->SetCurrentWindow(-1));
}

TEST_F(DisplayManagerTest, ALocalFileKeepsItsLengthWhileItPlaysAndATimeInNoFileLeavesItPlaying)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(kLocalSeconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    // Needs an ffmpeg with libx264 on the path; if it cannot start or fails, the test stops here.
    ASSERT_TRUE(ffmpeg.waitForFinished(kFfmpegLimitMs) && ffmpeg.exitCode() == 0);
    auto* files = new CJXFileDescList();
    CJXFileDesc file;
    // Only the address is set, no times, so the length checked below has to come from opening the
    // file.
    file.SetUri(("filer://local/type=rec&format=mp4&filename=" + path.toLocal8Bit()).constData());
    files->AddCopy(file);
    ASSERT_EQ(m_engine->SetWindowFiles(0, files), 0);
    // Without a start time the file plays from its beginning, and a local file needs no key.
    ASSERT_EQ(m_engine->PlayFiles(0, nullptr, true, false, nullptr), 0);

    // the player announces the file it plays; the window's current file still measures the whole file
    CJXTime at;
    ASSERT_TRUE(WaitFor([&] { return m_engine->ReadPlaybackTime(0, at) == 0; }));
    QTest::qWait(1500);
    CJXFileDesc current;
    ASSERT_EQ(m_engine->GetCurrentFile(0, current), 0);
    const int64_t length = CJXTime::GetTimeSpan(current.GetTimeE(), current.GetTimeS());
    // For the 6 s clip the length must lie between 5000 and 7000 ms.
    EXPECT_GT(length, (kLocalSeconds - 1) * 1000);
    EXPECT_LT(length, (kLocalSeconds + 1) * 1000);
    ASSERT_EQ(m_engine->ReadPlaybackTime(0, at), 0);
    const int64_t played = CJXTime::GetTimeSpan(at, current.GetTimeS());
    EXPECT_GT(played, 500);
    EXPECT_LE(played, length);

    // asked to play at a time no file holds (a day before), nothing opens and the window plays on
    CJXTime before = current.GetTimeS();
    before.AddMS(-86400LL * 1000);
    // The answer is 0 even though nothing opens, so the checks that follow look at the player and
    // the moving time instead.
    EXPECT_EQ(m_engine->PlayFiles(0, &before, true, false, nullptr), 0);
    ASSERT_NE(m_engine->GetWindowData(0), nullptr);
    EXPECT_NE(m_engine->GetWindowData(0)->GetPlayer(), nullptr);
    const int64_t after = PlayMs(0);
    // About two of the clip's six seconds have played by now, which leaves enough for the time to
    // move on.
    EXPECT_TRUE(WaitFor([&] { return PlayMs(0) > after; }));
}
