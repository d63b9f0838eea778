// The local player's sound: a recording with a tone is heard on the PC's speaker (the test's own PulseAudio
// server with a null sink), at the volume the player's control sets.
#include "FilePlayer.h"

#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"

#include "support/PulseServer.h"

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

// Twenty seconds of test pattern with a tone, as an MPEG-TS recording.
bool MakeToneClip(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("testsrc=size=320x240:rate=25:duration=20"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("sine=frequency=%1:duration=20").arg(kToneHz),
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
