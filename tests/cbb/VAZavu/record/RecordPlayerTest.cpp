#include "RecordTestKit.h"

#include "VAZavu/JXPlayerRecord.h"
#include "VAZavu/VAZavuError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace RecordTestKit;

namespace {
constexpr int kWaitMs = 15000;
constexpr int kFrameMs = 40;

class RecordPlayerTest : public RecorderSuite<RecordPlayerTest>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_day = QDate::currentDate().addDays(-1);
        ASSERT_EQ(Search(*s_devsim, 1, {1}, 0, DayStart(m_day), DayEnd(m_day), &m_files), VAZAVU_OK);
        ASSERT_GE(m_files.GetCount(), 2);
        ASSERT_EQ(JXPlayerCreate(&m_player, &m_window, nullptr), 0);
        ASSERT_EQ(JXPlayerAttachStream(m_player, m_trace.Callback(), &IJXCallback::OnSignal), 0);
        ASSERT_EQ(JXPlayerOpenFile(m_player, &m_files), 0);
    }
    void TearDown() override
    {
        if (m_player) {
            JXPlayerStop(m_player);
            JXPlayerDelete(m_player);
        }
    }

    qint64 PlayTime() const
    {
        CJXTime time;
        return JXPlayerGetPlaybackTime(m_player, &time) == 0 ? time.GetTicks() : -1;
    }
    // Waits until the picture shown is the one at ms.
    bool WaitForTime(qint64 ms, int timeoutMs = kWaitMs) const
    {
        return WaitFor([&] { return PlayTime() == ms; }, timeoutMs);
    }
    QString ShownClock()
    {
        const QString path = m_dir.filePath(QStringLiteral("shot%1.jpg").arg(++m_shots));
        const QByteArray locator = "filew://local/type=pic&format=jpg&pathname=" + m_dir.path().toUtf8() +
                                   "&filename=" + QFileInfo(path).fileName().toUtf8();
        QString saved;
        if (JXPlayerSnapshot(m_player, 0, locator.constData(), &saved, kSnapshotFlagsJpg) != 0)
            return QString();
        const QImage picture(saved);
        EXPECT_EQ(picture.size(), QSize(1280, 720));
        return ReadClock(picture);
    }
    // A moment 37 s into the second recording of the day.
    CJXTime Moment() const
    {
        CJXTime moment = m_files.GetAt(1)->GetTimeS();
        moment.AddMS(37000);
        return moment;
    }

    QTemporaryDir m_dir;
    QDate m_day;
    CJXFileDescList m_files{1};
    PictureWindow m_window{QSize(320, 180)};
    MessageTrace m_trace;
    JXPLAYER m_player = nullptr;
    int m_shots = 0;
};
} // namespace

TEST_F(RecordPlayerTest, SeekingShowsThePictureOfThatRecordedSecondWithItsClock)
{
    ASSERT_EQ(JXPlayerStart(m_player), 0);
    ASSERT_EQ(JXPlayerPause(m_player), 0);
    const CJXTime moment = Moment();
    ASSERT_EQ(JXPlayerSeekTime(m_player, moment), 0);
    ASSERT_TRUE(WaitForTime(moment.GetTicks())) << "shown: " << PlayTime();
    EXPECT_EQ(ShownClock(), ClockText(moment));
    uint32_t state = 0;
    JXPlayerGetState(m_player, &state);
    EXPECT_TRUE(state & JXPLAYER_STATE_PAUSED);
    EXPECT_TRUE(WaitFor([&] { return m_window.Frames() > 0; }, kWaitMs)) << "the window got the picture";

    // a second seek, to another file, shows that moment instead
    CJXTime other = m_files.GetHead()->GetTimeS();
    other.AddMS(5000);
    ASSERT_EQ(JXPlayerSeekTime(m_player, other), 0);
    ASSERT_TRUE(WaitForTime(other.GetTicks()));
    EXPECT_EQ(ShownClock(), ClockText(other));
}

TEST_F(RecordPlayerTest, PausedPlayerStandsStillAndStepsOnePictureAtATime)
{
    ASSERT_EQ(JXPlayerStart(m_player), 0);
    ASSERT_EQ(JXPlayerPause(m_player), 0);
    const CJXTime moment = Moment();
    ASSERT_EQ(JXPlayerSeekTime(m_player, moment), 0);
    ASSERT_TRUE(WaitForTime(moment.GetTicks()));
    QThread::msleep(500);
    EXPECT_EQ(PlayTime(), moment.GetTicks()) << "paused: no picture moves on";
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(JXPlayerStep(m_player, 0), 0);
        ASSERT_TRUE(WaitForTime(moment.GetTicks() + step * kFrameMs))
            << "step " << step << " shows " << PlayTime();
    }
    // a second of steps shows the next second on the clock
    for (int step = 4; step <= 25; ++step)
        ASSERT_EQ(JXPlayerStep(m_player, 0), 0);
    ASSERT_TRUE(WaitForTime(moment.GetTicks() + 25 * kFrameMs));
    CJXTime next = moment;
    next.AddMS(1000);
    EXPECT_EQ(ShownClock(), ClockText(next));
}

TEST_F(RecordPlayerTest, SpeedsScaleTheRecordedTimeAgainstTheWallClock)
{
    ASSERT_EQ(JXPlayerStart(m_player), 0);
    const CJXTime moment = Moment();
    ASSERT_EQ(JXPlayerSeekTime(m_player, moment), 0);
    ASSERT_TRUE(WaitFor([&] { return PlayTime() >= moment.GetTicks(); }, kWaitMs));
    struct Case
    {
        int speed;
        double low;
        double high;
    };
    // recorded seconds per wall second, with room for a loaded machine (a late first sample lets the clock
    // catch up inside the window): each band still tells its speed from the next
    for (const Case& c : {Case{1, 0.5, 1.5}, Case{4, 2.0, 5.5}, Case{-4, 0.1, 0.4}, Case{16, 6.0, 18.0}}) {
        ASSERT_EQ(JXPlayerSetSpeed(m_player, c.speed), 0);
        int speed = 0;
        ASSERT_EQ(JXPlayerGetSpeed(m_player, &speed), 0);
        EXPECT_EQ(speed, c.speed);
        // From 8 times on the player reads another stream (key frames, one every 2 s of recorded time),
        // which may take seconds to open on a slow machine: measure once its pictures come.
        const qint64 before = PlayTime();
        if (c.speed >= 8) {
            ASSERT_TRUE(WaitFor([&] { return PlayTime() >= before + 2000; }, kWaitMs)) << "speed " << c.speed;
        }
        QThread::msleep(600); // settle into the new speed
        const qint64 start = PlayTime();
        QElapsedTimer wall;
        wall.start();
        QThread::msleep(1500);
        const double rate = (PlayTime() - start) / static_cast<double>(wall.elapsed());
        EXPECT_GE(rate, c.low) << "speed " << c.speed;
        EXPECT_LE(rate, c.high) << "speed " << c.speed;
    }
    EXPECT_EQ(JXPlayerSetSpeed(m_player, 0), JXPLAYER_ERR_ARGUMENT);
    EXPECT_EQ(JXPlayerSetSpeed(m_player, 32), JXPLAYER_ERR_ARGUMENT);
}

TEST_F(RecordPlayerTest, BackwardsPlaysKeyFramesAndTheClockRunsBack)
{
    ASSERT_EQ(JXPlayerStart(m_player), 0);
    const CJXTime moment = Moment();
    ASSERT_EQ(JXPlayerSeekTime(m_player, moment), 0);
    ASSERT_TRUE(WaitFor([&] { return PlayTime() >= moment.GetTicks(); }, kWaitMs));
    ASSERT_EQ(JXPlayerSetPlayBackMode(m_player, -1), 0);
    ASSERT_EQ(JXPlayerSetSpeed(m_player, 4), 0);
    const qint64 turned = PlayTime();
    ASSERT_TRUE(WaitFor([&] { return PlayTime() > 0 && PlayTime() < turned - 6000; }, kWaitMs))
        << "turned at " << turned << ", now " << PlayTime();
    uint32_t state = 0;
    JXPlayerGetState(m_player, &state);
    EXPECT_TRUE(state & JXPLAYER_STATE_BACKWARD);
    ASSERT_EQ(JXPlayerPause(m_player), 0);
    QThread::msleep(300);
    const QString clock = ShownClock();
    CJXTime shown;
    shown.SetTicks(PlayTime());
    EXPECT_EQ(clock, ClockText(shown));
}

TEST_F(RecordPlayerTest, PlayingOnIntoTheNextFileAnnouncesItsAddress)
{
    ASSERT_EQ(JXPlayerSetSpeed(m_player, 2), 0);
    ASSERT_EQ(JXPlayerStart(m_player), 0);
    CJXTime nearEnd = m_files.GetHead()->GetTimeE();
    nearEnd.AddMS(-1500);
    ASSERT_EQ(JXPlayerSeekTime(m_player, nearEnd), 0);
    const QString second = QString::fromUtf8(m_files.GetAt(1)->GetUri().c_str());
    ASSERT_TRUE(WaitFor([&] { return m_trace.Urls(JXPLAYER_MSG_FILE).contains(second); }, kWaitMs))
        << m_trace.Urls(JXPLAYER_MSG_FILE).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_trace.Urls(JXPLAYER_MSG_FILE).first(),
              QString::fromUtf8(m_files.GetHead()->GetUri().c_str()));
    ASSERT_TRUE(WaitFor([&] { return PlayTime() >= m_files.GetAt(1)->GetTimeS().GetTicks(); }, kWaitMs));
    EXPECT_TRUE(m_trace.Count(JXPLAYER_MSG_CONNECTED) > 0);

    // by address: the start of that file
    EXPECT_EQ(JXPlayerSeekFile(m_player, m_files.GetHead()), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            return PlayTime() >= m_files.GetHead()->GetTimeS().GetTicks() &&
                   PlayTime() < m_files.GetHead()->GetTimeS().GetTicks() + 3000;
        },
        kWaitMs));
    CJXFileDesc unknown;
    unknown.SetUri("tovi://127.0.0.1:1/mode=file&type=rec&filename=none.dav");
    EXPECT_EQ(JXPlayerSeekFile(m_player, &unknown), JXPLAYER_ERR_ARGUMENT);
}

TEST_F(RecordPlayerTest, TasksCarrySpeedAndPauseToEveryPlayerInThem)
{
    JXPLAYERTASK task = nullptr;
    ASSERT_EQ(JXPlayerTaskCreate(&task, 1), 0);
    PictureWindow window(QSize(160, 90));
    JXPLAYER other = nullptr;
    ASSERT_EQ(JXPlayerCreate(&other, &window, task), 0);
    ASSERT_EQ(JXPlayerTaskSetSpeed(task, 2), 0);
    ASSERT_EQ(JXPlayerTaskPause(task), 0);
    ASSERT_EQ(JXPlayerOpenFile(other, &m_files), 0);
    int speed = 0;
    EXPECT_EQ(JXPlayerGetSpeed(other, &speed), 0);
    EXPECT_EQ(speed, 1) << "a task that does not play in step leaves a new player its own speed";
    uint32_t state = 0;
    JXPlayerGetState(other, &state);
    EXPECT_FALSE(state & JXPLAYER_STATE_PAUSED) << "and does not pause it";
    ASSERT_EQ(JXPlayerTaskResume(task), 0);
    const CJXTime moment = Moment();
    ASSERT_EQ(JXPlayerTaskSync(task, moment, 1), 0);
    ASSERT_EQ(JXPlayerOpenFile(other, &m_files), 0);
    EXPECT_EQ(JXPlayerGetSpeed(other, &speed), 0);
    EXPECT_EQ(speed, 2) << "a player that opens files in a task playing in step takes the task's speed";
    EXPECT_EQ(JXPlayerTaskGetSpeed(&task, &speed), 0);
    EXPECT_EQ(speed, 2);
    ASSERT_EQ(JXPlayerStart(other), 0);
    ASSERT_EQ(JXPlayerTaskSync(task, moment, 1), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            CJXTime time;
            return JXPlayerGetPlaybackTime(other, &time) == 0 && time.GetTicks() >= moment.GetTicks();
        },
        kWaitMs));
    ASSERT_EQ(JXPlayerTaskPause(task), 0);
    JXPlayerGetState(other, &state);
    EXPECT_TRUE(state & JXPLAYER_STATE_PAUSED);
    EXPECT_EQ(JXPlayerTaskDelete(task), 0);
    EXPECT_EQ(JXPlayerTaskPause(task), JXPLAYER_ERR_ARGUMENT);
    JXPlayerStop(other);
    JXPlayerDelete(other);
}
