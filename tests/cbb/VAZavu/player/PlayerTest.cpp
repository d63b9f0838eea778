/*
 * Drives the JXPlayer functions end to end and judges them by what comes out: logged messages, the
 * state word, and the size and number of pictures that reach the sink. The streams come from a
 * local HTTP server, an RTSP server, a simulated device and copied clip files, so each test first
 * sets up its source, then plays an address built from it. Results arrive asynchronously, so the
 * tests poll with a time limit instead of reading once. The audio device factory set by
 * JXAudioSetDevices outlives a test: the two tests that replace it drop their player first and
 * then set an empty JXAudioDevices again.
 */
#include "MediaTestKit.h"

#include "support/DevsimLauncher.h"
#include "support/RtspServer.h"

#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The upper limit of a wait, not its length: qWaitFor returns as soon as its condition holds, so a
// generous value costs time only when a test is about to fail.
constexpr int kWaitMs = 15000;

// GoogleTest builds a new fixture for each test, so a clip replaced or a corruption set in one
// test does not reach the next. Streams 1 and 2 are the main and the sub clip, the numbers that
// Address and JXPlayerSwitchStream take.
class PlayerHttpTest : public ::testing::Test
{
protected:
    // The ASSERT macros matter here: a fatal failure in SetUp keeps the test body from running, so
    // a missing clip or port is reported once and not as a string of time-outs.
    void SetUp() override
    {
        ASSERT_TRUE(MediaClips::Get().Ok());
        server.SetClip(1, MediaClips::Get().Main());
        server.SetClip(2, MediaClips::Get().Sub());
        ASSERT_TRUE(server.Listen());
    }
    // The password holds characters that also separate the parts of an address (@, & and :), so a
    // log-in succeeds only when they survive the way from the address to the server.
    TsHttpServer server{QStringLiteral("admin"), QStringLiteral("p@ss&w:rd")};
};

} // namespace

TEST_F(PlayerHttpTest, PlaysLiveStreamWithBasicAuthentication)
{
    PlayerRig rig;
    ASSERT_EQ(0, rig.Play(server.Address("admin", "p@ss&w:rd")));
    ASSERT_TRUE(rig.WaitFrames(5));
    EXPECT_TRUE(rig.log.Has(JXPLAYER_MSG_CONNECTED, 0));
    // 320x240 into a 320x180 window keeps 4:3: 240x180
    EXPECT_EQ(QSize(240, 180), rig.sink.Last().size());
    EXPECT_GT(rig.log.KeyFrames(), 0);
    // Key frames are logged at the size of the source, while the sink above got the picture scaled
    // by 180/240 = 0.75 for the window.
    EXPECT_EQ(QSize(320, 240), rig.log.KeyFrameSize());
    uint32_t state = 0;
    ASSERT_EQ(0, JXPlayerGetState(rig.player, &state));
    EXPECT_TRUE(state & JXPLAYER_STATE_PLAYING);
    // the same word as int bits
    int bits = 0;
    ASSERT_EQ(0, JXPlayerGetState(rig.player, &bits));
    EXPECT_TRUE(bits & JXPLAYER_STATE_PLAYING);
    // The cast picks the pointer type: a bare nullptr would fit the unsigned and the int form
    // alike and would not compile.
    EXPECT_NE(0, JXPlayerGetState(rig.player, static_cast<int*>(nullptr)));
    uint64_t bitrate = 0;
    // The call may succeed while the rate is still 0, so the wait asks for both success and a
    // positive value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return JXPlayerGetBitrate(rig.player, &bitrate) == 0 && bitrate > 0; },
                                kWaitMs));
}

TEST_F(PlayerHttpTest, DisplayScaleModesShapeThePicture)
{
    PlayerRig rig(QSize(320, 180));
    // Set before the player has an address: the mode has to hold for the stream that is opened
    // afterwards.
    ASSERT_EQ(0, JXPlayerSetDisplayScale(rig.player, JXPLAYER_SCALE_STRETCH, 1.0f));
    ASSERT_EQ(0, rig.Play(server.Address("admin", "p@ss&w:rd")));
    ASSERT_TRUE(rig.WaitFrames(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.sink.Last().size() == QSize(320, 180); }, kWaitMs));
    // 320/180 is 16:9, so a 320x240 source forced to that ratio fills the whole window, as
    // stretching does.
    ASSERT_EQ(0, JXPlayerSetDisplayScale(rig.player, JXPLAYER_SCALE_RATIO, 16.0f / 9.0f));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.sink.Last().size() == QSize(320, 180); }, kWaitMs));
    ASSERT_EQ(0, JXPlayerSetDisplayScale(rig.player, JXPLAYER_SCALE_NATIVE, 1.0f));
    // 320x240 does not fit 320x180: fitted with its own aspect ratio
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.sink.Last().size() == QSize(240, 180); }, kWaitMs));
    // The mode is valid and only the ratio is not: zero gives no width for a height.
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerSetDisplayScale(rig.player, JXPLAYER_SCALE_RATIO, 0.0f));
}

TEST_F(PlayerHttpTest, WrongPasswordReportsLoginFailureAndStops)
{
    PlayerRig rig;
    ASSERT_EQ(0, rig.Play(server.Address("admin", "wrong")));
    ASSERT_TRUE(rig.WaitMessage(JXPLAYER_MSG_LOGIN_FAILED, JXPLAYER_ERR_PASSWORD));
    uint32_t state = 0;
    // The failed state is awaited before the requests are counted, so that the count below starts
    // from a player that has given up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetState(rig.player, &state) == 0 && (state & JXPLAYER_STATE_FAILED); },
        kWaitMs));
    EXPECT_EQ(0, rig.sink.Frames());
    const int requests = server.Requests();
    QTest::qWait(2500); // longer than any retry wait: a refused log-in is not retried
    EXPECT_EQ(requests, server.Requests());
}

TEST_F(PlayerHttpTest, SwitchesToSubStream)
{
    PlayerRig rig(QSize(640, 480));
    ASSERT_EQ(0, rig.Play(server.Address("admin", "p@ss&w:rd", 1)));
    ASSERT_TRUE(rig.WaitFrames(3));
    ASSERT_EQ(0, JXPlayerSwitchStream(rig.player, 2));
    int width = 0, height = 0;
    // The old stream's size may be reported for a while after the switch, so success alone does
    // not end the wait; the width of the sub clip does. The height comes from the same call as
    // that width, so the two belong together.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetVideoSize(rig.player, &width, &height) == 0 && width == 160; }, kWaitMs));
    EXPECT_EQ(120, height);
}

TEST_F(PlayerHttpTest, SurvivesCorruptPacketsAndResolutionChange)
{
    // Replaces the clip that SetUp gave stream 1. Both this and the corruption have to be in place
    // before Play opens the stream.
    server.SetClip(1, MediaClips::Get().Resized());
    server.SetCorruptEvery(7);
    PlayerRig rig;
    ASSERT_EQ(0, rig.Play(server.Address("admin", "p@ss&w:rd")));
    int width = 0, height = 0;
    // The two waits follow the order of the clip, 480 wide first and then 320. Swapped, the wait
    // for 480 could begin after that part had passed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetVideoSize(rig.player, &width, &height) == 0 && width == 480; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetVideoSize(rig.player, &width, &height) == 0 && width == 320; }, kWaitMs));
    EXPECT_TRUE(rig.WaitFrames(3));
}

TEST_F(PlayerHttpTest, StreamWithoutVideoStopsCleanly)
{
    server.SetClip(1, MediaClips::Get().AudioOnly());
    PlayerRig rig;
    ASSERT_EQ(0, rig.Play(server.Address("admin", "p@ss&w:rd")));
    // The address and log-in are good here, so the failure has to be told by its own code and must
    // end in the failed state, with no picture shown.
    ASSERT_TRUE(rig.WaitMessage(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_NO_VIDEO));
    uint32_t state = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetState(rig.player, &state) == 0 && (state & JXPLAYER_STATE_FAILED); },
        kWaitMs));
    EXPECT_EQ(0, rig.sink.Frames());
}

TEST_F(PlayerHttpTest, UnknownChannelAndOfflineDeviceAreReported)
{
    PlayerRig missing;
    // SetUp gives clips to streams of channel 1 only, so the server is reached and accepts the
    // log-in data but has nothing for channel 7.
    const QString address = server.Address("admin", "p@ss&w:rd").replace("idc=1", "idc=7");
    ASSERT_EQ(0, missing.Play(address));
    EXPECT_TRUE(missing.WaitMessage(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM));

    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the listener again leaves a number on
    // which nothing listens, so the connection is refused instead of reaching some other service.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const int port = closed.serverPort();
    closed.close();
    PlayerRig offline;
    ASSERT_EQ(0, offline.Play(QStringLiteral("tovi://admin:x@127.0.0.1:%1/mode=real&idc=1&ids=1").arg(port)));
    EXPECT_TRUE(offline.WaitMessage(JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return offline.sink.LastStatus() == int(JXPLAYER_MSG_OFFLINE); }, kWaitMs));
}

TEST_F(PlayerHttpTest, SnapshotWritesPictureAtFullSize)
{
    // The window is smaller than the source on purpose: the saved picture must have the 320x240 of
    // the stream, not the size fitted into 100x100.
    PlayerRig rig(QSize(100, 100));
    QTemporaryDir dir;
    const QByteArray locator =
        QStringLiteral("filew://local/type=pic&format=jpg&pathname=%1/shots&filename=../cam1")
            .arg(dir.path())
            .toUtf8();
    QString saved;
    // Nothing has been played yet, so there is no picture to save; the same locator works once
    // frames have arrived.
    EXPECT_EQ(JXPLAYER_ERR_NO_FRAME,
              JXPlayerSnapshot(rig.player, 0, locator.constData(), &saved, kSnapshotFlagsJpg));
    ASSERT_EQ(0, rig.Play(server.Address("admin", "p@ss&w:rd")));
    ASSERT_TRUE(rig.WaitFrames(2));
    ASSERT_EQ(0, JXPlayerSnapshot(rig.player, 0, locator.constData(), &saved, kSnapshotFlagsJpg));
    EXPECT_EQ(dir.path() + "/shots/cam1.jpg", saved);
    QImage image;
    ASSERT_TRUE(image.load(saved, "JPG"));
    EXPECT_EQ(QSize(320, 240), image.size());
    // the same name again keeps the first picture and takes the next free name
    const qint64 firstSize = QFileInfo(saved).size();
    QString second;
    ASSERT_EQ(0, JXPlayerSnapshot(rig.player, 0, locator.constData(), &second, kSnapshotFlagsJpg));
    EXPECT_EQ(dir.path() + "/shots/cam1_1.jpg", second);
    EXPECT_EQ(QFileInfo(saved).size(), firstSize);
    EXPECT_TRUE(image.load(second, "JPG"));
}

TEST(PlayerTest, BadAddressesFailCleanly)
{
    PlayerRig rig;
    // An unknown scheme and a known scheme with a port of 0 are told apart: the first is
    // unsupported, the second a bad argument.
    EXPECT_EQ(JXPLAYER_ERR_UNSUPPORTED, JXPlayerOpen(rig.player, "gopher://127.0.0.1/x", 0));
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerOpen(rig.player, "tovi://127.0.0.1:0/", 0));
    // Both opens above failed, so the player must still count as not open; a failed open may not
    // leave half an address behind.
    EXPECT_EQ(JXPLAYER_ERR_NOT_OPEN, JXPlayerStart(rig.player));
    EXPECT_EQ(JXPLAYER_ERR_UNSUPPORTED, JXPlayerSwitchStream(rig.player, 2));
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerSetDisplayScale(rig.player, 9, 1.0f));
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerStart(nullptr));
    JXPLAYER stale = nullptr;
    ASSERT_EQ(0, JXPlayerCreate(&stale, nullptr, nullptr));
    ASSERT_EQ(0, JXPlayerDelete(stale));
    // A deleted handle gets the same answer as a null one, both when it is used and when it is
    // deleted a second time.
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerStart(stale));
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerDelete(stale));
}

TEST(PlayerTest, PlaysLocalFileToItsEnd)
{
    ASSERT_TRUE(MediaClips::Get().Ok());
    PlayerRig rig;
    const QString locator =
        QStringLiteral("filer://local/type=rec&format=ts&filename=%1").arg(MediaClips::Get().Sub());
    // "ts" is not a record format of the locator
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, rig.Play(locator));
    QTemporaryDir dir;
    const QString copy = dir.filePath("clip.dav");
    // The bytes stay those of the transport stream clip. Only the name and the format word of the
    // locator change, and that is enough for the open to succeed.
    ASSERT_TRUE(QFile::copy(MediaClips::Get().Sub(), copy));
    ASSERT_EQ(0, rig.Play(QStringLiteral("filer://local/type=rec&format=dav&filename=%1").arg(copy)));
    ASSERT_TRUE(rig.WaitMessage(JXPLAYER_MSG_END, 0));
    EXPECT_GT(rig.sink.Frames(), 10);
}

namespace {
// A speaker that keeps what it is given.
struct HeardSound
{
    // Guards Pcm, which the player's side fills while the test thread reads it. Being a local
    // static, it exists from its first use on.
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    // Hands out the buffer itself without locking, so a caller must hold Lock for as long as it
    // uses the reference. The buffer is static because the speakers are made and owned by the
    // player, out of the test's reach.
    static QByteArray& Pcm()
    {
        static QByteArray pcm;
        return pcm;
    }
    static int Size()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Pcm().size();
    }
    // The loudest sample heard since the last clear.
    static int Peak()
    {
        std::lock_guard<std::mutex> guard(Lock());
        int peak = 0;
        // Samples are two bytes each, and the bound skips an odd byte at the end: of 5 bytes,
        // those at 0 and 2 are read and the fifth is left.
        for (int i = 0; i + 1 < Pcm().size(); i += 2) {
            int16_t sample = 0;
            // Copied instead of read through a cast pointer, which would break the aliasing rules.
            // The widening to int below lets the lowest sample, -32768, have a magnitude of 32768.
            memcpy(&sample, Pcm().constData() + i, sizeof(sample));
            peak = std::max(peak, std::abs(int(sample)));
        }
        return peak;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> guard(Lock());
        Pcm().clear();
    }
};

class KeepingSpeaker : public IJXAudioSink
{
public:
    int Start(int, int) override { return 0; }
    // Reports 16 MiB free however much was written, so the player never finds this speaker full.
    int BytesFree() const override { return 1 << 24; }
    void Write(const QByteArray& pcm) override
    {
        std::lock_guard<std::mutex> guard(HeardSound::Lock());
        HeardSound::Pcm() += pcm;
    }
    void Stop() override {}
};
} // namespace

// The volume scales what the speaker gets; a closed player is idle and starts nothing until opened again.
TEST(PlayerTest, VolumeScalesTheSoundAndCloseLetsTheFileGo)
{
    ASSERT_TRUE(MediaClips::Get().Ok());
    JXAudioDevices devices = JXAudioNullDevices();
    // Only the speaker is replaced; the other devices stay the null ones. Each call makes a new
    // speaker, and the caller owns it.
    devices.sink = [] { return std::unique_ptr<IJXAudioSink>(new KeepingSpeaker); };
    JXAudioSetDevices(devices);
    HeardSound::Clear();
    {
        // The inner block ends the player before the devices are changed back, so no speaker of
        // this test is still in use by then.
        PlayerRig rig;
        uint32_t state = 0;
        ASSERT_EQ(0, JXPlayerGetState(rig.player, &state));
        EXPECT_FALSE(state & JXPLAYER_STATE_STARTED) << "not started yet";
        QTemporaryDir dir;
        const QString copy = dir.filePath("tone.dav");
        ASSERT_TRUE(QFile::copy(MediaClips::Get().Main(), copy));
        ASSERT_EQ(0, JXPlayerListen(rig.player, 1));
        // Volume and listening are set before Play, so that the very first samples are already
        // scaled. Set later, a few loud ones could slip in and spoil the check for a peak of 0.
        ASSERT_EQ(0, JXPlayerSetVolume(rig.player, 0));
        ASSERT_EQ(0, rig.Play(QStringLiteral("filer://local/type=rec&format=dav&filename=%1").arg(copy)));
        JXPlayerGetState(rig.player, &state);
        EXPECT_TRUE(state & JXPLAYER_STATE_STARTED);
        // Waits for more than 4096 samples, since a peak of 0 would also be the result for an
        // empty buffer.
        ASSERT_TRUE(QTest::qWaitFor([] { return HeardSound::Size() > 8192; }, kWaitMs));
        EXPECT_EQ(HeardSound::Peak(), 0) << "volume 0 is silent";
        ASSERT_EQ(0, JXPlayerSetVolume(rig.player, 150)); // clipped to 100
        // Sound scaled at the old volume may still be on its way; it gets this time to arrive and
        // is then cleared, so that the next wait measures new sound.
        QTest::qWait(50);
        HeardSound::Clear();
        ASSERT_TRUE(QTest::qWaitFor([] { return HeardSound::Size() > 8192; }, kWaitMs));
        EXPECT_GT(HeardSound::Peak(), 1000) << "the tone is heard at full volume";

        ASSERT_EQ(0, JXPlayerClose(rig.player));
        JXPlayerGetState(rig.player, &state);
        EXPECT_FALSE(state & JXPLAYER_STATE_STARTED);
        // Close drops the opened address along with the playing, so a start alone cannot resume
        // the file.
        EXPECT_EQ(JXPLAYER_ERR_NOT_OPEN, JXPlayerStart(rig.player)) << "the file was let go";
    }
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerSetVolume(nullptr, 50));
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXPlayerClose(nullptr));
    JXAudioSetDevices(JXAudioDevices{});
}

namespace {
// What became of the closing speakers below.
struct ClosingLog
{
    // Guards all the fields below, since speakers may be made, used and deleted on a thread other
    // than the test's.
    std::mutex lock;
    // Addresses of speakers that are constructed and not yet destroyed. They are only compared,
    // never followed, so an address may be looked up after its speaker is gone.
    std::set<const void*> alive;
    int started = 0;
    int gone = 0;
    // Counts a second destruction as well as a call on a destroyed speaker.
    int callsOnAGoneSpeaker = 0;
    int goneOnTheWindowsThread = 0;

    static ClosingLog& Get()
    {
        static ClosingLog log;
        return log;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        alive.clear();
        started = gone = callsOnAGoneSpeaker = goneOnTheWindowsThread = 0;
    }
    int Started()
    {
        std::lock_guard<std::mutex> guard(lock);
        return started;
    }
    int Gone()
    {
        std::lock_guard<std::mutex> guard(lock);
        return gone;
    }
};

// A speaker that, as Qt's PulseAudio output does, runs its thread's event loop while it goes.
class ClosingSpeaker : public IJXAudioSink
{
public:
    ClosingSpeaker()
    {
        std::lock_guard<std::mutex> guard(ClosingLog::Get().lock);
        ClosingLog::Get().alive.insert(this);
    }
    ~ClosingSpeaker() override
    {
        {
            ClosingLog& log = ClosingLog::Get();
            std::lock_guard<std::mutex> guard(log.lock);
            // The address was inserted by the constructor, so erasing nothing means that this
            // speaker was already destroyed once.
            if (log.alive.erase(this) == 0)
                ++log.callsOnAGoneSpeaker;
            ++log.gone;
            // The application object lives on the thread that stands for the window's thread here,
            // so equal threads mean that the speaker was deleted where it must not be.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++log.goneOnTheWindowsThread;
        }
        // Runs after the inner block has released the lock. The events handled here may reach
        // another speaker, which takes the same lock, and a std::mutex locked twice by one thread
        // can hang.
        QCoreApplication::processEvents();
    }
    int Start(int, int) override
    {
        // Check takes the lock itself and lets it go, so it has to come before the guard below,
        // not under it.
        Check();
        std::lock_guard<std::mutex> guard(ClosingLog::Get().lock);
        ++ClosingLog::Get().started;
        return 0;
    }
    int BytesFree() const override
    {
        Check();
        return 1 << 20;
    }
    void Write(const QByteArray&) override { Check(); }
    void Stop() override { Check(); }

private:
    void Check() const
    {
        // Counts instead of failing at once, because the call may come from any thread; the test
        // compares the totals at the end.
        std::lock_guard<std::mutex> guard(ClosingLog::Get().lock);
        if (ClosingLog::Get().alive.count(this) == 0)
            ++ClosingLog::Get().callsOnAGoneSpeaker;
    }
};
} // namespace

// A listening player's speaker goes once, however the deletions queued by the window's thread are run, and
// never on that thread: the event loop its closing runs holds no window or page that is going away.
TEST(PlayerTest, AListeningPlayersSpeakerGoesOnceAndOffTheWindowsThread)
{
    JXAudioDevices devices = JXAudioNullDevices();
    devices.sink = [] { return std::unique_ptr<IJXAudioSink>(new ClosingSpeaker); };
    JXAudioSetDevices(devices);
    const struct
    {
        const char* what;
        bool relisten;
        bool deferredDeletionsFirst; // as QTest::qWait and a closing dialog run them
    } cases[] = {
        {"deleted while listening", false, false},
        {"deleted with the deferred deletions run first", false, true},
        {"listening switched off and on, then deleted", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClosingLog& log = ClosingLog::Get();
        log.Reset();
        // Made anew for each case, on the test's thread, and given to the player as its window.
        QObject window;
        JXPLAYER player = nullptr;
        ASSERT_EQ(0, JXPlayerCreate(&player, &window, nullptr));
        ASSERT_EQ(0, JXPlayerListen(player, 1));
        ASSERT_TRUE(QTest::qWaitFor([&log] { return log.Started() == 1; }, kWaitMs));
        if (c.relisten) {
            ASSERT_EQ(0, JXPlayerListen(player, 0));
            ASSERT_EQ(0, JXPlayerListen(player, 1));
            // The second Start shows that listening really began again. Each Start is expected to
            // have a speaker of its own, so this case must end with two gone.
            ASSERT_TRUE(QTest::qWaitFor([&log] { return log.Started() == 2; }, kWaitMs));
        }
        const int started = log.Started();
        ASSERT_EQ(0, JXPlayerDelete(player));
        // Runs the deletions queued with deleteLater on this thread at once, before any other
        // event gets its turn, which changes the order in which the player's parts go.
        if (c.deferredDeletionsFirst)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Accepts more than expected so that a double deletion also ends the wait; the exact
        // number is checked after the pause.
        ASSERT_TRUE(QTest::qWaitFor([&log, started] { return log.Gone() >= started; }, kWaitMs));
        QTest::qWait(100); // a second deletion would come now
        // The fields are read directly from here on: Gone or Started would lock the same mutex
        // again. The guard is declared after the window and so is released before the window goes.
        std::lock_guard<std::mutex> guard(log.lock);
        EXPECT_EQ(log.gone, started);
        EXPECT_TRUE(log.alive.empty());
        EXPECT_EQ(log.callsOnAGoneSpeaker, 0);
        EXPECT_EQ(log.goneOnTheWindowsThread, 0);
    }
    JXAudioSetDevices(JXAudioDevices{});
}

// One server serves all tests of the suite. A test that stops it must start it again, because
// SetUp looks only at the result of the first start.
class PlayerRtspTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new RtspServer;
        s_started = s_server->Start();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_started) << "GStreamer RTSP server did not start"; }

    static RtspServer* s_server;
    static bool s_started;
};
RtspServer* PlayerRtspTest::s_server = nullptr;
bool PlayerRtspTest::s_started = false;

// The RTSP server goes away: the stream is lost, then the server's refusals say that the stream cannot be
// opened (not that the device is offline: a camera's stream server is apart from its other services).
TEST_F(PlayerRtspTest, PlaysAndRecoversAfterServerRestart)
{
    PlayerRig rig;
    ASSERT_EQ(0, rig.Play(s_server->Url()));
    ASSERT_TRUE(rig.WaitFrames(10));
    EXPECT_EQ(QSize(320, 180), rig.sink.Last().size()); // 640x360 source, 16:9 kept

    s_server->Stop();
    // Code 0 marks the loss of a stream that was running; the refused attempts to open it again
    // carry a code of their own, awaited below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.log.Has(JXPLAYER_MSG_STREAM_ERROR, 0); }, kWaitMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rig.sink.LastStatus() == int(JXPLAYER_MSG_STREAM_ERROR); }, kWaitMs));
    EXPECT_TRUE(rig.WaitMessage(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED));
    EXPECT_EQ(0, rig.log.Count(JXPLAYER_MSG_OFFLINE));
    // Taken while the server is down, so that a higher count afterwards can only come from a new
    // connection and not from the first one.
    const int connects = rig.log.Count(JXPLAYER_MSG_CONNECTED);

    ASSERT_TRUE(s_server->Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.log.Count(JXPLAYER_MSG_CONNECTED) > connects; }, kWaitMs));
    EXPECT_TRUE(rig.WaitFrames(5));
}

// An RTSP server that does not know the stream, and one that takes the connection and never answers: each
// says that the stream cannot be opened, neither that the device is offline.
TEST_F(PlayerRtspTest, AStreamTheServerDoesNotGiveCannotBeOpened)
{
    QTcpServer silent;
    // The system completes connections to a listening socket by itself. Nothing here reads from
    // them or answers, so the player is connected and then waits in vain.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString urls[] = {QStringLiteral("rtsp://127.0.0.1:%1/none").arg(s_server->Port()),
                            QStringLiteral("rtsp://127.0.0.1:%1/test").arg(silent.serverPort())};
    for (const QString& url : urls) {
        PlayerRig rig;
        ASSERT_EQ(0, rig.Play(url));
        EXPECT_TRUE(rig.WaitMessage(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED))
            << qPrintable(url);
        EXPECT_EQ(0, rig.log.Count(JXPLAYER_MSG_OFFLINE)) << qPrintable(url);
    }
}

// The device's program ends (its streams reset, its port refuses) for longer than the read time-out and
// starts again on the same port: the player keeps trying at short intervals, not every 2 s, and shows
// pictures again as soon as it is back.
TEST(PlayerDeviceTest, PicturesComeBackSoonAfterADeviceRestartedOnItsPort)
{
    constexpr int kOutageMs = 6000;
    DevsimLauncher device;
    ASSERT_TRUE(device.Start()) << device.Error().toStdString();
    // Kept from the first device so that the second can take the same port and password: the
    // player goes on using the address it was given.
    const QString password = device.password();
    const int port = device.httpPort();
    PlayerRig rig;
    ASSERT_EQ(0, rig.Play(device.DeviceUrl() + QStringLiteral("mode=real&idc=1&ids=2")));
    ASSERT_TRUE(rig.WaitFrames(5));

    device.Stop();
    ASSERT_TRUE(rig.WaitMessage(JXPLAYER_MSG_STREAM_ERROR, 0));
    // Subtracted after the outage, so that only the attempts within those six seconds are counted.
    const int refusedBefore = rig.log.Count(JXPLAYER_MSG_OFFLINE);
    QTest::qWait(kOutageMs);
    const int refused = rig.log.Count(JXPLAYER_MSG_OFFLINE) - refusedBefore;

    DevsimLauncher back(
        {QStringLiteral("--port"), QString::number(port), QStringLiteral("--password"), password});
    ASSERT_TRUE(back.Start()) << back.Error().toStdString();
    QElapsedTimer since;
    since.start();
    // Read once the device is back, so any further picture comes after the restart. The time
    // printed below starts when Start has returned and leaves out the device's own start-up.
    const int frames = rig.sink.Frames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.sink.Frames() > frames; }, kWaitMs));
    std::printf("pictures back %lld ms after the device, %d refused attempts in %d ms away\n",
                static_cast<long long>(since.elapsed()), refused, kOutageMs);
    // waits of 100, 200, 400 ms, then 500 ms: about a dozen attempts in six seconds; every 2 s would be three
    EXPECT_GE(refused, 6);
    EXPECT_TRUE(rig.log.Count(JXPLAYER_MSG_CONNECTED) >= 2);
}
