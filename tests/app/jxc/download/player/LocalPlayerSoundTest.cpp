// The players' sound on the PC's speaker (the test's own PulseAudio server with a null sink): a recording's
// tone is heard whole, at the volume the player's control sets, and a live stream's G.711 A-law in 128 ms
// packets is heard.
#include "FilePlayer.h"

#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"

#include "support/LiveRecording.h"
#include "support/MediaProbe.h"
#include "support/PulseServer.h"
#include "support/RtspServer.h"

#include "Plimsa/RenderView.h"
#include "VAZavu/JXPlayer.h"

#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/JXRecordFileDesc.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr double kToneHz = 1000.0;
constexpr int kSecond = PulseServer::kRate * 2; // 16-bit mono
constexpr int kWaitMs = 20000;

PulseServer& Pulse()
{
    static PulseServer server;
    return server;
}

// Up before anything in this program opens audio: the audio devices bind to the first server they find.
class PulseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(Pulse().Start()) << Pulse().Error().toStdString(); }
    void TearDown() override { Pulse().Stop(); }
};
::testing::Environment* const g_pulse = ::testing::AddGlobalTestEnvironment(new PulseEnvironment());

// Seconds of test pattern with a tone, as an MPEG-TS recording.
bool MakeToneClip(const QString& path, int seconds = 20)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"),
                  QStringLiteral("error"),
                  QStringLiteral("-y"),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
                  QStringLiteral("-f"),
                  QStringLiteral("lavfi"),
                  QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=%1:duration=%2").arg(kToneHz).arg(seconds),
                  QStringLiteral("-c:v"),
                  QStringLiteral("libx264"),
                  QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"),
                  QStringLiteral("-g"),
                  QStringLiteral("25"),
                  QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"),
                  QStringLiteral("mp2"),
                  QStringLiteral("-f"),
                  QStringLiteral("mpegts"),
                  path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// The time in ms during which the tone is heard, in 20 ms windows.
int ToneMs(const QByteArray& pcm)
{
    constexpr int kWindow = PulseServer::kRate / 50 * 2;
    int heard = 0;
    for (int at = 0; at + kWindow <= pcm.size(); at += kWindow) {
        if (PulseServer::ToneShare(pcm.mid(at, kWindow), kToneHz) > 0.5)
            heard += 20;
    }
    return heard;
}

bool ToneHeard(double atLeast)
{
    return QTest::qWaitFor(
        [atLeast] {
            const QByteArray played = Pulse().Recorded();
            return played.size() >= kSecond &&
                   PulseServer::ToneShare(played.right(kSecond), kToneHz) > atLeast;
        },
        kWaitMs);
}
} // namespace

TEST(LocalPlayerSound, ARecordingsToneIsHeardAndVolumeZeroSilencesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.dav"));
    ASSERT_TRUE(MakeToneClip(path));
    CJXFileDescList files(1);
    auto* file = new CJXFileDesc();
    file->SetUri((QStringLiteral("filer://local/type=rec&format=dav&filename=") + path).toUtf8().constData());
    file->SetFileName(QFileInfo(path).completeBaseName());
    files.Add(file);
    JXRecordGetFileDesc(&files);

    JXCPlayer player;
    PlayerWidget* widget = player.GetPlayerWidget();
    ASSERT_TRUE(ShowFilePlayer(player, &files));
    ASSERT_TRUE(Pulse().StartRecording());
    ASSERT_EQ(player.StartPlay(), 0);
    EXPECT_TRUE(ToneHeard(0.5)) << "the recording's tone comes out of the speaker";

    // volume 0: the player goes quiet while it plays on
    widget->SetVolume(0);
    QTest::qWait(1500); // what was queued before plays out
    Pulse().TakeRecording();
    ASSERT_TRUE(Pulse().StartRecording());
    QTest::qWait(1500);
    const QByteArray quiet = Pulse().TakeRecording();
    ASSERT_GE(quiet.size(), kSecond / 2);
    EXPECT_LT(PulseServer::ToneShare(quiet.right(kSecond / 2), kToneHz), 0.1);
}

namespace {
constexpr int kRecordMs = 4000;

// Plays a recording in the local player and answers how many ms of its tone the speaker gave, once
// wanted ms were heard or the recording could have played twice over.
int HeardOfRecording(const QString& path, const QString& format, int wantedMs, int lengthMs)
{
    CJXFileDescList files(1);
    auto* file = new CJXFileDesc();
    file->SetUri((QStringLiteral("filer://local/type=rec&format=%1&filename=").arg(format) + path)
                     .toUtf8()
                     .constData());
    file->SetFileName(QFileInfo(path).completeBaseName());
    files.Add(file);
    JXRecordGetFileDesc(&files);

    JXCPlayer player;
    if (!ShowFilePlayer(player, &files) || !Pulse().StartRecording())
        return -1;
    // the recorder hears the speaker before the tone starts
    if (!QTest::qWaitFor([] { return Pulse().Recorded().size() >= kSecond / 10; }, kWaitMs) ||
        player.StartPlay() != 0) {
        Pulse().TakeRecording();
        return -1;
    }
    int heard = 0;
    QTest::qWaitFor(
        [&heard, wantedMs] {
            heard = ToneMs(Pulse().Recorded());
            return heard >= wantedMs;
        },
        2 * lengthMs + kWaitMs);
    Pulse().TakeRecording();
    return heard;
}

} // namespace

// At least 95 % of a recording's tone comes out of the speaker (a packet the speaker could not take at once
// was dropped before: bursts of about a third of each second), for a recording made elsewhere and for one
// the client made of a camera whose sound is G.711 A-law.
TEST(LocalPlayerSound, ARecordingsToneIsHeardForItsWholeLength)
{
    constexpr int kSeconds = 6;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.dav"));
    ASSERT_TRUE(MakeToneClip(path, kSeconds));
    const int heard =
        HeardOfRecording(path, QStringLiteral("dav"), kSeconds * 1000 * 95 / 100, kSeconds * 1000);
    EXPECT_GE(heard, kSeconds * 1000 * 95 / 100) << "heard " << heard << " ms of " << kSeconds * 1000;
}

TEST(LocalPlayerSound, TheClientsOwnRecordingOfAnALawCameraIsHeardWhole)
{
    RtspServer camera(true);
    ASSERT_TRUE(camera.Start());
    QTemporaryDir dir;
    const QString path = RecordLiveStream(camera.Url(), dir.path(), QStringLiteral("cam"),
                                          QStringLiteral("mp4"), kRecordMs, kWaitMs);
    ASSERT_FALSE(path.isEmpty()) << "the camera was recorded";
    camera.Stop();

    const int toneMs = ToneMs(DecodedSound(path, PulseServer::kRate));
    ASSERT_GT(toneMs, kRecordMs / 2) << "the recording keeps the camera's sound";
    const int heard = HeardOfRecording(path, QStringLiteral("mp4"), toneMs * 95 / 100, toneMs);
    EXPECT_GE(heard, toneMs * 95 / 100) << "heard " << heard << " ms of " << toneMs;
}

TEST(LiveSound, GSevenElevenALawIn128MsPacketsIsHeard)
{
    RtspServer camera(true);
    ASSERT_TRUE(camera.Start());
    ZODUD::RenderView view;
    view.resize(320, 180);
    JXPLAYER live = nullptr;
    ASSERT_EQ(JXPlayerCreate(&live, &view, nullptr), 0);
    ASSERT_EQ(JXPlayerOpen(live, camera.Url().toUtf8().constData(), 0), 0);
    ASSERT_EQ(JXPlayerStart(live), 0);
    ASSERT_EQ(JXPlayerListen(live, 1), 0);
    ASSERT_TRUE(Pulse().StartRecording());
    // two seconds of tone within the wait, nearly all of the time it plays
    int heard = 0;
    const bool ok = QTest::qWaitFor(
        [&heard] {
            const QByteArray played = Pulse().Recorded();
            heard = ToneMs(played.right(kSecond * 2));
            return heard >= 1800;
        },
        kWaitMs);
    JXPlayerStop(live);
    JXPlayerDelete(live);
    Pulse().TakeRecording();
    EXPECT_TRUE(ok) << "heard " << heard << " ms of the last 2000";
}
