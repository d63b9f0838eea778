#include "MediaTestKit.h"

#include "support/LiveRecording.h"
#include "support/MediaProbe.h"
#include "support/PulseServer.h"
#include "support/RtspServer.h"

#include "VAZavu/JXDownload.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 15000;
constexpr int kRecordBytes = 150000;
constexpr int kSoundRecordMs = 3000;

// Codec name of the first video stream as ffprobe reads it.
QString ProbeVideoCodec(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(kWaitMs) || probe.exitCode() != 0)
        return QString();
    // MPEG-TS lists a stream once per program: the first line is enough
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n').value(0).trimmed();
}

// One entry of a stream as ffprobe reads it ("codec_name", "duration"...), empty when there is none.
QString ProbeStream(const QString& path, const QString& select, const QString& entry)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), select,
                 QStringLiteral("-show_entries"), QStringLiteral("stream=") + entry, QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(kWaitMs) || probe.exitCode() != 0)
        return QString();
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n').value(0).trimmed();
}

class RecorderTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MediaClips::Get().Ok());
        server.SetClip(1, MediaClips::Get().Main());
        ASSERT_TRUE(server.Listen());
    }
    TsHttpServer server{QStringLiteral("admin"), QStringLiteral("pwd")};
};

} // namespace

TEST_P(RecorderTest, RecordsLiveStreamIntoPlayableFile)
{
    QTemporaryDir dir;
    const QString format = QString::fromLatin1(GetParam());
    const QByteArray locator =
        QStringLiteral("filew://local/type=rec&format=%1&time=600&pathname=%2/rec&filename=cam1")
            .arg(format, dir.path())
            .toUtf8();
    const QByteArray url = server.Address("admin", "pwd").toUtf8();
    MessageLog log;
    JXDOWNLOAD download = nullptr;
    ASSERT_EQ(0, JXDownloadOpenLive(&download, locator.constData(), url.constData()));
    ASSERT_EQ(0, JXDownloadAttachStream(download, log.Callback(), &IJXCallback::OnSignal));
    ASSERT_EQ(0, JXDownloadSetKey(download, "", "", ""));
    ASSERT_EQ(0, JXDownloadStart(download));
    int status = 0;
    int64_t bytes = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return JXDownloadGetProgress(download, &status, &bytes) == 0 && bytes > kRecordBytes; },
        kWaitMs));
    EXPECT_TRUE(status & JXDOWNLOAD_STATUS_WRITING);
    ASSERT_EQ(0, JXDownloadStop(download));
    ASSERT_EQ(0, JXDownloadGetProgress(download, &status, &bytes));
    EXPECT_TRUE(status & JXDOWNLOAD_STATUS_DONE);
    QString path;
    ASSERT_EQ(0, JXDownloadGetFilePath(download, &path));
    EXPECT_EQ(dir.path() + "/rec/cam1." + format, path);
    EXPECT_TRUE(log.Has(JXPLAYER_MSG_CONNECTED, 0));
    EXPECT_EQ(0, JXDownloadDetachStream(download, log.Callback(), &IJXCallback::OnSignal));
    EXPECT_EQ(0, JXDownloadClose(download));
    EXPECT_EQ("h264", ProbeVideoCodec(path));
}

INSTANTIATE_TEST_SUITE_P(Formats, RecorderTest, ::testing::Values("mp4", "dav", "avi"));

// A camera whose sound is G.711 A-law: a recording keeps it, as it is where the container holds it (AVI),
// as AAC where it does not (MP4), and the tone is heard in the file for about as long as its video runs.
TEST(RecorderSoundTest, GSevenElevenALawSoundIsKept)
{
    RtspServer camera(true);
    ASSERT_TRUE(camera.Start());
    const struct
    {
        const char* format;
        const char* codec;
    } cases[] = {{"mp4", "aac"}, {"avi", "pcm_alaw"}, {"dav", "aac"}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path =
            RecordLiveStream(camera.Url(), dir.filePath(QStringLiteral("rec")), QStringLiteral("cam1"),
                             QLatin1String(c.format), kSoundRecordMs, kWaitMs);
        ASSERT_FALSE(path.isEmpty()) << c.format;

        EXPECT_EQ(ProbeStream(path, QStringLiteral("a:0"), QStringLiteral("codec_name")),
                  QLatin1String(c.codec))
            << c.format;
        const QByteArray sound = DecodedSound(path, PulseServer::kRate);
        const double soundSeconds = sound.size() / 2.0 / PulseServer::kRate;
        const double fileSeconds = ProbeSeconds(path);
        EXPECT_GT(fileSeconds, kSoundRecordMs / 2000.0) << c.format;
        EXPECT_GT(soundSeconds, fileSeconds * 0.8)
            << c.format << ": " << soundSeconds << " s of " << fileSeconds;
        // the middle second is the camera's tone
        ASSERT_GT(sound.size(), PulseServer::kRate * 2) << c.format;
        const QByteArray middle = sound.mid(sound.size() / 2 - PulseServer::kRate, PulseServer::kRate * 2);
        EXPECT_GT(PulseServer::ToneShare(middle, 1000.0), 0.8) << c.format;
    }
}

TEST(RecorderOpenTest, RefusesBadLocatorsAndAddresses)
{
    JXDOWNLOAD download = reinterpret_cast<JXDOWNLOAD>(1);
    const char* live = "tovi://u:p@127.0.0.1:9/mode=real&idc=1&ids=1";
    EXPECT_EQ(
        JXPLAYER_ERR_ARGUMENT,
        JXDownloadOpenLive(&download, "filew://local/type=rec&format=jpg&pathname=/tmp&filename=a", live));
    EXPECT_EQ(nullptr, download);
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT,
              JXDownloadOpenLive(&download,
                                 "filew://local/type=rec&format=mp4&pathname=/tmp/../etc&filename=a", live));
    EXPECT_EQ(JXPLAYER_ERR_UNSUPPORTED,
              JXDownloadOpenLive(&download, "filew://local/type=rec&format=mp4&pathname=/tmp&filename=a",
                                 "ftp://127.0.0.1/x"));
    EXPECT_EQ(JXPLAYER_ERR_ARGUMENT, JXDownloadStart(nullptr));
}
