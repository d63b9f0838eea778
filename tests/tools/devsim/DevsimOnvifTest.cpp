// The simulator as an ONVIF camera, read by a client nobody here wrote (the "onvif" package of the npm
// registry, installed by scripts/setup) straight at its address: device information, services, profiles,
// the stream addresses played by FFmpeg and the snapshot decoded; GStreamer and FFmpeg decode every picture
// of its streams; the test control stops and restarts its RTSP server.
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"
#include "support/TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
constexpr int kProbeWaitMs = 60000;
constexpr int kPlayWaitMs = 40000;
// Passed to the device as its clock offset and expected back as a shift of about 600000 ms, far
// outside the 5000 ms the check tolerates, so a client that ignored the device's clock would be
// noticed.
constexpr int kClockOffsetSeconds = 600;
// Both the limit given to ffmpeg and the count expected back.
constexpr int kFramesPlayed = 10;
constexpr int kConnectWaitMs = 10000;
// two key frames of the simulator's streams and the pictures between
constexpr int kPicturesDecoded = 100;
const QString kMediaPath = QStringLiteral("/onvif/Media");

QString ClientDir()
{
    // The client lives in the source tree, where its node_modules folder is looked for, not beside
    // the built test.
    return TestPaths::SourceDir() + QStringLiteral("/tests/support/onvif-client");
}

// What the client learnt, or {"error": ...}.
QJsonObject Probe(const DevsimLauncher& device, const QString& password, const QString& snapshotFile)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // A missing node or package is reported in the same "error" field as a failed run, so the
    // caller has one thing to check.
    if (node.isEmpty() || !QFile::exists(ClientDir() + QStringLiteral("/node_modules/onvif/package.json")))
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("no ONVIF client: run scripts/setup")}};
    QProcess probe;
    // The password goes through the environment rather than the argument list. The system's own
    // variables are kept, since node is to run as it would from a shell.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ONVIF_PASSWORD"), password);
    probe.setProcessEnvironment(environment);
    // probe.js is named without a folder, so the process must start in the client's directory.
    probe.setWorkingDirectory(ClientDir());
    probe.start(node, {QStringLiteral("probe.js"), QStringLiteral("127.0.0.1"),
                       QString::number(device.httpPort()), device.user(), snapshotFile});
    if (!probe.waitForFinished(kProbeWaitMs)) {
        // kill only asks for the end; the second wait lets the process be gone before the QProcess
        // object is destroyed.
        probe.kill();
        probe.waitForFinished();
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("the client did not finish")}};
    }
    const QByteArray out = probe.readAllStandardOutput();
    // Output that is no JSON object parses to an empty one; the raw text of both outputs then
    // becomes the error, so a crash of the script shows in the test's message.
    const QJsonObject answer = QJsonDocument::fromJson(out).object();
    if (answer.isEmpty())
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(out + probe.readAllStandardError())}};
    return answer;
}

QString WithCredentials(const QString& address, const DevsimLauncher& device)
{
    QUrl url(address);
    url.setUserName(device.user());
    url.setPassword(device.password());
    return url.toString(QUrl::FullyEncoded);
}

// ffprobe's "codec_type,codec_name" lines of the streams at address (RTSP over TCP).
QStringList Streams(const QString& address)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-rtsp_transport"),
                 QStringLiteral("tcp"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type,codec_name"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), address});
    // A timeout gives the same empty list as a stream that ffprobe could not open, because only
    // standard output is read.
    if (!probe.waitForFinished(kPlayWaitMs))
        return {};
    QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // ffprobe prints the codec name first whatever order was asked for, so "h264,video" is turned
    // round to "video,h264".
    for (QString& line : lines) {
        const QStringList parts = line.trimmed().split(QLatin1Char(','));
        line = parts.value(1) + QLatin1Char(',') + parts.value(0);
    }
    // Sorting makes the result independent of the order in which the streams are announced; audio
    // comes before video.
    lines.sort();
    return lines;
}

// Video frames FFmpeg decodes from the first ones of the stream at address.
int PlayedFrames(const QString& address)
{
    QProcess play;
    play.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-rtsp_transport"),
                QStringLiteral("tcp"), QStringLiteral("-i"), address, QStringLiteral("-map"),
                QStringLiteral("0:v"), QStringLiteral("-frames:v"), QString::number(kFramesPlayed),
                QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    if (!play.waitForFinished(kPlayWaitMs)) {
        play.kill();
        play.waitForFinished();
        return 0;
    }
    int frames = 0;
    // framemd5 writes one line per decoded frame after header lines that begin with #, so counting
    // the other non-empty lines counts frames.
    for (const QByteArray& line : play.readAllStandardOutput().split('\n'))
        frames += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    // A run that ended in an error counts as nothing played, even if some frames came out first.
    return play.exitCode() == 0 ? frames : 0;
}

// Pictures GStreamer decodes from the stream at address (RTSP over TCP, the device's log-in given apart),
// read until it has want of them or waitMs runs out.
int GstreamerPictures(const QString& address, const DevsimLauncher& device, bool h265, int want, int waitMs)
{
    QProcess play;
    // Merged, so the loop below finds the sink's messages whichever output they are printed to.
    play.setProcessChannelMode(QProcess::MergedChannels);
    // The messages need both -v, which prints property changes, and silent=false, which makes
    // fakesink set one for each buffer. With sync=false the pictures are taken as soon as they are
    // decoded, not at their presentation time.
    play.start(QStringLiteral("gst-launch-1.0"),
               {QStringLiteral("-v"), QStringLiteral("rtspsrc"), QStringLiteral("location=") + address,
                QStringLiteral("protocols=tcp"), QStringLiteral("user-id=") + device.user(),
                QStringLiteral("user-pw=") + device.password(), QStringLiteral("!"),
                h265 ? QStringLiteral("rtph265depay") : QStringLiteral("rtph264depay"), QStringLiteral("!"),
                h265 ? QStringLiteral("h265parse") : QStringLiteral("h264parse"), QStringLiteral("!"),
                h265 ? QStringLiteral("libde265dec") : QStringLiteral("openh264dec"), QStringLiteral("!"),
                QStringLiteral("fakesink"), QStringLiteral("sync=false"), QStringLiteral("silent=false")});
    // the sink reports every picture it takes
    int pictures = 0;
    // Holds the text after the last line end until the rest of that line arrives.
    QByteArray pending;
    QDeadlineTimer deadline(waitMs);
    // The state check ends the wait when the pipeline fails, for example on a missing plugin,
    // instead of sitting out the whole time limit.
    while (pictures < want && !deadline.hasExpired() && play.state() != QProcess::NotRunning) {
        play.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        pending += play.readAll();
        // Only whole lines are counted. A message cut by a read, such as "last-mess", stays in
        // pending and is counted once when its line is complete; counting the raw pieces would
        // miss it.
        const int end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        pictures += int(pending.left(end).count("last-message = chain"));
        // The counted lines and their line end go, so that the next pass cannot count them again.
        pending.remove(0, end + 1);
    }
    // The pipeline has no picture limit of its own, so it is stopped here. The result can exceed
    // want, because one read may bring several messages.
    play.kill();
    play.waitForFinished();
    return pictures;
}

// Pictures FFmpeg decodes from the first count of the stream at address, and those it calls corrupt.
struct FfmpegPlay
{
    int pictures = 0;
    // Taken from ffmpeg's messages, apart from the picture count, so 0 means something only when
    // pictures shows that the run worked.
    int corrupt = 0;
};
FfmpegPlay FfmpegPictures(const QString& address, int count)
{
    QProcess play;
    // The log level must let warnings through, because the corrupt pictures are counted from the
    // text on standard error; PlayedFrames asks for errors only.
    play.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("warning"), QStringLiteral("-rtsp_transport"),
                QStringLiteral("tcp"), QStringLiteral("-i"), address, QStringLiteral("-map"),
                QStringLiteral("0:v"), QStringLiteral("-frames:v"), QString::number(count),
                QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    FfmpegPlay seen;
    if (!play.waitForFinished(kPlayWaitMs)) {
        play.kill();
        play.waitForFinished();
        // Both counts are 0 after a timeout, so a caller has to check pictures as well as corrupt.
        return seen;
    }
    for (const QByteArray& line : play.readAllStandardOutput().split('\n'))
        seen.pictures += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    seen.corrupt = int(play.readAllStandardError().count("corrupt decoded frame"));
    return seen;
}

// "width,height" of the picture file's first video stream.
QString PictureSize(const QString& path)
{
    QProcess probe;
    // The codec name is part of the answer and comes first: a 1280 by 720 JPEG gives
    // "mjpeg,1280,720".
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    // An empty text stands for a probe that did not finish; an unreadable file gives one too.
    if (!probe.waitForFinished(kPlayWaitMs))
        return QString();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}
} // namespace

TEST(DevsimOnvifTest, AnIndependentClientReadsTheCameraAndPlaysWhatItNames)
{
    // One codec has three names here: the device's option, the encoding the ONVIF profile reports
    // and the name ffprobe prints. For the second case these are h265, H265 and hevc. Audio is
    // switched on in that case only, so its absence and its presence are both checked.
    struct Case
    {
        const char* codec;
        bool audio;
        const char* encoding;
        const char* ffmpegCodec;
    };
    const Case cases[] = {{"h264", false, "H264", "h264"}, {"h265", true, "H265", "hevc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        QStringList arguments = {QStringLiteral("--onvif"),
                                 QStringLiteral("--channels"),
                                 QStringLiteral("2"),
                                 QStringLiteral("--onvif-media-path"),
                                 kMediaPath,
                                 QStringLiteral("--clock-offset"),
                                 QString::number(kClockOffsetSeconds),
                                 QStringLiteral("--rtsp-codec"),
                                 QLatin1String(c.codec)};
        if (c.audio)
            arguments << QStringLiteral("--rtsp-audio");
        DevsimLauncher device(arguments);
        // An ASSERT leaves the whole test, not just this round of the loop, so a failure with h264
        // means h265 is not tried.
        ASSERT_TRUE(device.Start()) << device.Error().toStdString();
        ASSERT_GT(device.rtspPort(), 0);
        TempDataDir folder;
        const QString snapshot = folder.filePath(QStringLiteral("snapshot.jpg"));
        // One run of the client gathers everything; the checks on the web services below only read
        // its JSON, while the stream checks connect to the device again.
        const QJsonObject seen = Probe(device, device.password(), snapshot);
        // Checked first, because missing JSON keys read as 0 or empty text, and every later
        // comparison would then fail without naming the real cause.
        ASSERT_FALSE(seen.contains(QStringLiteral("error")))
            << seen.value(QStringLiteral("error")).toString().toStdString();

        // the client signs with the camera's clock, learnt before it logged in
        EXPECT_NEAR(seen.value(QStringLiteral("timeShiftMs")).toDouble(), kClockOffsetSeconds * 1000.0,
                    5000.0);
        const QJsonObject info = seen.value(QStringLiteral("deviceInformation")).toObject();
        EXPECT_EQ(info.value(QStringLiteral("manufacturer")).toString(), QStringLiteral("devsim"));
        // The serial number is the MAC address without its colons: 00:11:22:33:44:55 would read
        // 001122334455.
        EXPECT_EQ(info.value(QStringLiteral("serialNumber")).toString(),
                  device.mac().remove(QLatin1Char(':')));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(device.httpPort());
        const QJsonObject uri = seen.value(QStringLiteral("uri")).toObject();
        // The media path was given on the command line, so finding it here shows that the client
        // was led by the device's answer. The capabilities below must name the same address, as
        // clients may use either source.
        EXPECT_EQ(uri.value(QStringLiteral("media")).toString(), base + kMediaPath);
        EXPECT_EQ(uri.value(QStringLiteral("search")).toString(),
                  base + QStringLiteral("/onvif/search_service"));
        const QJsonObject capabilities = seen.value(QStringLiteral("capabilities")).toObject();
        EXPECT_EQ(
            capabilities.value(QStringLiteral("media")).toObject().value(QStringLiteral("XAddr")).toString(),
            base + kMediaPath);
        EXPECT_EQ(seen.value(QStringLiteral("hostname")).toObject().value(QStringLiteral("name")).toString(),
                  QStringLiteral("devsim-1"));
        EXPECT_TRUE(QJsonDocument(seen.value(QStringLiteral("scopes")).toArray())
                        .toJson()
                        .contains("onvif://www.onvif.org/Profile/Streaming"));
        // One video source for each of the two channels.
        EXPECT_EQ(seen.value(QStringLiteral("videoSources")).toArray().size(), 2);

        const QJsonArray profiles = seen.value(QStringLiteral("profiles")).toArray();
        // Two channels with a main and a sub profile each.
        ASSERT_EQ(profiles.size(), 4);
        for (const QJsonValue& value : profiles) {
            const QJsonObject profile = value.toObject();
            SCOPED_TRACE(profile.value(QStringLiteral("token")).toString().toStdString());
            // The main and the sub profile of a channel share its video source, which is therefore
            // used twice.
            EXPECT_EQ(profile.value(QStringLiteral("sourceUseCount")).toInt(), 2);
            // The client puts an element's XML attributes under "$". The width is that of the
            // shared source, so it is 1280 for sub profiles as well.
            EXPECT_EQ(profile.value(QStringLiteral("bounds"))
                          .toObject()
                          .value(QStringLiteral("$"))
                          .toObject()
                          .value(QStringLiteral("width"))
                          .toInt(),
                      1280);
            EXPECT_EQ(profile.value(QStringLiteral("encoding")).toString(), QLatin1String(c.encoding));
            EXPECT_EQ(profile.value(QStringLiteral("audio")).toBool(), c.audio);
        }
        EXPECT_EQ(seen.value(QStringLiteral("profile")).toString(), QStringLiteral("Profile_1_main"));

        const QJsonObject streams = seen.value(QStringLiteral("streamUris")).toObject();
        const QString main = streams.value(QStringLiteral("Profile_1_main")).toString();
        EXPECT_EQ(main, QStringLiteral("rtsp://127.0.0.1:%1/ch1/main").arg(device.rtspPort()));
        // Main of channel 1 and sub of channel 2 together show that both the channel number and
        // the stream name in the path follow the profile.
        EXPECT_EQ(streams.value(QStringLiteral("Profile_2_sub")).toString(),
                  QStringLiteral("rtsp://127.0.0.1:%1/ch2/sub").arg(device.rtspPort()));
        // Written in the sorted order that Streams returns, which is why the audio entry is put in
        // front.
        QStringList expected = {QStringLiteral("video,") + QLatin1String(c.ffmpegCodec)};
        if (c.audio)
            expected.prepend(QStringLiteral("audio,pcm_mulaw"));
        // Credentials are added here because the addresses the device hands out carry none.
        EXPECT_EQ(Streams(WithCredentials(main, device)), expected);
        EXPECT_EQ(PlayedFrames(WithCredentials(main, device)), kFramesPlayed);
        // the stream wants the device's log-in
        EXPECT_TRUE(Streams(main).isEmpty());

        EXPECT_EQ(seen.value(QStringLiteral("snapshotStatus")).toInt(), 200);
        // Probes the file the client saved, so the status alone does not pass for a picture.
        EXPECT_EQ(PictureSize(snapshot), QStringLiteral("mjpeg,1280,720"));
    }
}

TEST(DevsimOnvifTest, AWrongPasswordGetsTheClockButNotTheDevice)
{
    DevsimLauncher device({QStringLiteral("--onvif")});
    ASSERT_TRUE(device.Start()) << device.Error().toStdString();
    TempDataDir folder;
    // Appending a character makes the password differ from the right one whatever that is, while
    // the user name stays correct.
    const QJsonObject seen = Probe(device, device.password() + QStringLiteral("x"),
                                   folder.filePath(QStringLiteral("snapshot.jpg")));
    // GetSystemDateAndTime and GetServices answer before the log-in; the device information does not
    EXPECT_TRUE(
        seen.value(QStringLiteral("error")).toString().startsWith(QStringLiteral("device information")))
        << QJsonDocument(seen).toJson().toStdString();
}

// Other players decode the camera's streams whole: GStreamer shows its pictures, and FFmpeg finds none of
// them corrupt, key frames included.
TEST(DevsimOnvifTest, OtherPlayersDecodeEveryPictureOfTheStreams)
{
    for (const bool h265 : {false, true}) {
        SCOPED_TRACE(h265 ? "h265" : "h264");
        // A new device for each codec, since the codec is chosen by a start option; both of its
        // streams are then played.
        DevsimLauncher device({QStringLiteral("--onvif"), QStringLiteral("--rtsp-codec"),
                               h265 ? QStringLiteral("h265") : QStringLiteral("h264")});
        ASSERT_TRUE(device.Start()) << device.Error().toStdString();
        for (const char* stream : {"main", "sub"}) {
            SCOPED_TRACE(stream);
            // Kept without credentials: GStreamer takes the log-in as separate properties, FFmpeg
            // as part of the address.
            const QString address = QStringLiteral("rtsp://127.0.0.1:%1/ch1/%2")
                                        .arg(device.rtspPort())
                                        .arg(QLatin1String(stream));
            // At least, not exactly: the last read may bring more pictures than were wanted.
            EXPECT_GE(GstreamerPictures(address, device, h265, kPicturesDecoded, kPlayWaitMs),
                      kPicturesDecoded);
            const FfmpegPlay played = FfmpegPictures(WithCredentials(address, device), kPicturesDecoded);
            // Exact, since ffmpeg stops by itself at the count given. It also guards the next
            // check, which a run without any output would pass.
            EXPECT_EQ(played.pictures, kPicturesDecoded);
            EXPECT_EQ(played.corrupt, 0);
        }
    }
}

// The test control stops the camera's RTSP server while its web services answer: the port refuses and a
// watcher's connection ends; served again, the same port answers RTSP. A device without an RTSP server has
// no such switch.
TEST(DevsimOnvifTest, TheRtspServerStopsAndServesAgainOnItsPort)
{
    DevsimLauncher device({QStringLiteral("--onvif")});
    ASSERT_TRUE(device.Start()) << device.Error().toStdString();
    // Read once before the stop, so the later connections prove that the server returns on the
    // same port.
    const quint16 port = quint16(device.rtspPort());
    // a connection that asked for the server's options and got its answer
    const auto answered = [port](QTcpSocket& socket) {
        // The socket belongs to the caller and stays connected after the answer; the watcher below
        // depends on that.
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(kConnectWaitMs))
            return false;
        socket.write(QStringLiteral("OPTIONS rtsp://127.0.0.1:%1/ch1/main RTSP/1.0\r\nCSeq: 1\r\n\r\n")
                         .arg(port)
                         .toLatin1());
        QDeadlineTimer deadline(kConnectWaitMs);
        // Ends on a full line, a timeout or a closed connection. In the last two cases the line
        // read below lacks the expected start and the result is false.
        while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        return socket.readLine().startsWith("RTSP/1.0 200");
    };
    QTcpSocket watcher;
    ASSERT_TRUE(answered(watcher));

    ASSERT_TRUE(device.SetRtspServing(false));
    // The state comes first because the socket may already have noticed the close, and
    // waitForDisconnected returns false on a socket that is not connected.
    EXPECT_TRUE(watcher.state() == QAbstractSocket::UnconnectedState ||
                watcher.waitForDisconnected(kConnectWaitMs));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(refused.waitForConnected(kConnectWaitMs));
    // Tells a port nobody listens on from a connection attempt that merely timed out.
    EXPECT_EQ(refused.error(), QAbstractSocket::ConnectionRefusedError);
    // Only the RTSP server may be gone; the device must still count as online.
    EXPECT_TRUE(device.Status().startsWith(QStringLiteral("online=1"))) << "the web services answer";

    ASSERT_TRUE(device.SetRtspServing(true));
    QTcpSocket again;
    // A new socket is used, as the watcher's connection ended with the stop.
    EXPECT_TRUE(answered(again));

    DevsimLauncher plain;
    ASSERT_TRUE(plain.Start()) << plain.Error().toStdString();
    // Without --onvif the switch must report failure even for off, the state such a device is in
    // anyway.
    EXPECT_FALSE(plain.SetRtspServing(false));
}
