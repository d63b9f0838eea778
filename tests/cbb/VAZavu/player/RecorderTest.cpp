#include "MediaTestKit.h"
#include "MediaWriter.h"

#include "support/DevsimLauncher.h"
#include "support/LiveRecording.h"
#include "support/MediaProbe.h"
#include "support/PulseServer.h"
#include "support/RtspServer.h"

#include "VAZavu/JXDownload.h"
#include "VAZavu/JXDownloadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kWaitMs = 15000;
constexpr int kRecordBytes = 150000;
constexpr int kSoundRecordMs = 3000;
// a recording split into files of two seconds, long enough for two of them
constexpr int kPackSeconds = 2;
constexpr int kSplitRecordMs = 3000;
// the camera sends a key frame every two seconds at 25 pictures a second
constexpr double kFrameSeconds = 0.04;
constexpr double kKeyFrameSeconds = 2.0;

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

// What FFmpeg reads of a file's video in one pass: the time of its first packet and of the first picture it
// decodes (NaN when none), the file's length, and whether decoding went without an error.
struct VideoRead
{
    double firstPacket = std::nan("");
    double firstPicture = std::nan("");
    double seconds = 0;
    bool clean = false;
    QString errors; // what the decoder said when it was not clean
};
VideoRead ReadVideo(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_packets"), QStringLiteral("-show_frames"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("packet=dts_time:frame=best_effort_timestamp_time:format=duration"),
                 QStringLiteral("-of"), QStringLiteral("csv"), path});
    VideoRead read;
    if (!probe.waitForFinished(kWaitMs) || probe.exitCode() != 0)
        return read;
    read.errors = QString::fromUtf8(probe.readAllStandardError().trimmed());
    read.clean = read.errors.isEmpty();
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        bool number = false;
        const double value = fields.value(1).toDouble(&number);
        if (!number)
            continue;
        if (fields[0] == "packet" && std::isnan(read.firstPacket))
            read.firstPacket = value;
        else if (fields[0] == "frame" && std::isnan(read.firstPicture))
            read.firstPicture = value;
        else if (fields[0] == "format")
            read.seconds = value;
    }
    return read;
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

// An ONVIF camera's RTSP stream, whose first packet comes flagged key but untimed: every file of its
// recording begins with a timed key frame that players decode at once, and a new file starts at the set
// length.
TEST(RecorderRtspTest, FilesBeginWithATimedKeyFrameAndSplitAtTheSetLength)
{
    DevsimLauncher camera({QStringLiteral("--onvif")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    const QString url = QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/ch1/sub")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(camera.user())),
                                 QString::fromLatin1(QUrl::toPercentEncoding(camera.password())))
                            .arg(camera.rtspPort());
    for (const char* format : {"mp4", "avi", "dav"}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("rec"));
        QStringList written;
        const QString path = RecordLiveStream(url, folder, QStringLiteral("cam1"), QLatin1String(format),
                                              kSplitRecordMs, kWaitMs, kPackSeconds, &written);
        ASSERT_FALSE(path.isEmpty());
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        EXPECT_GE(files.size(), 2) << files.join(' ').toStdString();
        // the recording names every file it wrote, in order
        QStringList names;
        for (const QString& file : written)
            names << QFileInfo(file).fileName();
        EXPECT_EQ(names, files);
        for (int i = 0; i < files.size(); ++i) {
            const QString file = QDir(folder).filePath(files[i]);
            SCOPED_TRACE(files[i].toStdString());
            const VideoRead read = ReadVideo(file);
            EXPECT_NEAR(read.firstPicture - read.firstPacket, 0.0, kFrameSeconds / 2);
            EXPECT_TRUE(read.clean) << read.errors.left(2000).toStdString();
            // a file ends at the first key frame past its length; the last one where the recording stopped
            if (i + 1 < files.size())
                EXPECT_LT(read.seconds, kPackSeconds + kKeyFrameSeconds);
        }
    }
}

// An H.265 camera recorded into AVI: the file names its codec by the FourCC players look for, so that
// FFmpeg's own probe reads H.265 and decodes its pictures without being told the codec.
TEST(RecorderRtspTest, AnHevcRecordingInAviNamesItsCodec)
{
    DevsimLauncher camera({QStringLiteral("--onvif"), QStringLiteral("--rtsp-codec"), QStringLiteral("h265")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    const QString url = QStringLiteral("rtsp://%1:%2@127.0.0.1:%3/ch1/sub")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(camera.user())),
                                 QString::fromLatin1(QUrl::toPercentEncoding(camera.password())))
                            .arg(camera.rtspPort());
    QTemporaryDir dir;
    const QString path = RecordLiveStream(url, dir.filePath(QStringLiteral("rec")), QStringLiteral("cam1"),
                                          QStringLiteral("avi"), kSplitRecordMs, kWaitMs);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(ProbeStream(path, QStringLiteral("v:0"), QStringLiteral("codec_tag_string")).toStdString(), "HEVC");
    EXPECT_EQ(ProbeVideoCodec(path).toStdString(), "hevc");
    EXPECT_GT(DecodedFrames(path), 25) << "ffmpeg decodes the recorded pictures";
}

// A camera whose server shares one stream between its clients restarts that stream, and its clock, for every
// client that joins. Recorded beside other recordings of the same camera that start one after the other,
// faster than the set length: the recording still splits at the set length of its files.
TEST(RecorderRtspTest, ASharedStreamWhoseClockRestartsStillSplitsAtTheSetLength)
{
    constexpr int kOthers = 5;
    constexpr int kJoinEveryMs = 1200;
    constexpr int kTailMs = 3000;
    RtspServer camera;
    ASSERT_TRUE(camera.Start());
    const QByteArray url = camera.Url().toUtf8();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("rec"));
    const auto open = [&](const QString& name, int packSeconds) {
        const QByteArray locator = QStringLiteral("filew://local/type=rec&format=mp4&time=%1&pathname=%2&filename=%3")
                                       .arg(packSeconds)
                                       .arg(folder, name)
                                       .toUtf8();
        JXDOWNLOAD download = nullptr;
        EXPECT_EQ(0, JXDownloadOpenLive(&download, locator.constData(), url.constData()));
        if (download) {
            EXPECT_EQ(0, JXDownloadSetKey(download, "", "", ""));
            EXPECT_EQ(0, JXDownloadStart(download));
        }
        return download;
    };
    JXDOWNLOAD recording = open(QStringLiteral("cam1"), kPackSeconds);
    ASSERT_NE(recording, nullptr);
    int status = 0;
    int64_t bytes = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return JXDownloadGetProgress(recording, &status, &bytes) == 0 && (status & JXDOWNLOAD_STATUS_WRITING);
        },
        kWaitMs));
    std::vector<JXDOWNLOAD> others;
    for (int i = 0; i < kOthers; ++i) {
        QTest::qWait(kJoinEveryMs);
        others.push_back(open(QStringLiteral("other%1").arg(i), 600));
    }
    QTest::qWait(kTailMs);
    QStringList written;
    ASSERT_EQ(0, JXDownloadStop(recording));
    ASSERT_EQ(0, JXDownloadGetFilePaths(recording, &written));
    EXPECT_EQ(0, JXDownloadClose(recording));
    for (JXDOWNLOAD other : others) {
        if (!other)
            continue;
        EXPECT_EQ(0, JXDownloadStop(other));
        EXPECT_EQ(0, JXDownloadClose(other));
    }
    // about (kOthers * kJoinEveryMs + kTailMs) / 1000 seconds in files of kPackSeconds
    EXPECT_GE(written.size(), 3) << written.join(' ').toStdString();
    for (int i = 0; i + 1 < written.size(); ++i) {
        SCOPED_TRACE(written[i].toStdString());
        const double seconds = ProbeSeconds(written[i]);
        EXPECT_GE(seconds, kPackSeconds - kFrameSeconds);
        EXPECT_LT(seconds, kPackSeconds + kKeyFrameSeconds);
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

// A camera's sound may run more than a second ahead of its pictures until the sender's reports join the two
// clocks. That skew is no jump of the source clock: the file keeps the length the source has.
TEST(MediaWriterTest, SoundRunningAheadOfThePicturesKeepsTheFilesLength)
{
    ASSERT_TRUE(MediaClips::Get().Ok());
    constexpr int64_t kSoundAheadUs = 1500000;
    AVFormatContext* input = nullptr;
    ASSERT_EQ(0,
              avformat_open_input(&input, MediaClips::Get().Main().toUtf8().constData(), nullptr, nullptr));
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    ASSERT_GE(audio, 0);
    const int64_t ahead = av_rescale_q(kSoundAheadUs, AV_TIME_BASE_Q, input->streams[audio]->time_base);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skew.mp4"));
    MediaWriter writer;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        if (!writer.IsOpen() && packet->stream_index == video && (packet->flags & AV_PKT_FLAG_KEY))
            ASSERT_EQ(0, writer.Open(path, QStringLiteral("mp4"), input, video));
        if (packet->stream_index == audio) {
            packet->pts += ahead;
            packet->dts += ahead;
        }
        if (writer.IsOpen())
            EXPECT_EQ(0, writer.Write(input, packet));
        av_packet_unref(packet);
    }
    writer.Close();
    av_packet_free(&packet);
    avformat_close_input(&input);

    const double seconds = ProbeSeconds(path);
    EXPECT_GT(seconds, 3.5);
    EXPECT_LT(seconds, 4.0 + kSoundAheadUs / 1e6 + 0.5) << "the skew made the file " << seconds << " s long";
}
