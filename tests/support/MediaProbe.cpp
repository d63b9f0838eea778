/*
 * Measures media files by running ffprobe or ffmpeg as a child process and parsing its standard
 * output. Failures come back as 0 or an empty array, the same as a file without the wanted
 * content.
 */
#include "MediaProbe.h"

#include <QProcess>

namespace {
constexpr int kProbeWaitMs = 20000;
} // namespace

double ProbeSeconds(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(kProbeWaitMs))
        return 0;
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}

int DecodedFrames(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 path});
    // At log level "error" ffprobe prints only errors, so a single message on standard error makes
    // the count 0, even if frames were decoded.
    if (!probe.waitForFinished(kProbeWaitMs) || probe.exitCode() != 0 ||
        !probe.readAllStandardError().trimmed().isEmpty())
        return 0;
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt();
}

QByteArray DecodedSound(const QString& path, int rate)
{
    QProcess ffmpeg;
    // The sound becomes mono 16-bit samples on standard output, two bytes each: at rate 8000 one
    // second is 16000 bytes.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                  QStringLiteral("-vn"), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                  QStringLiteral("1"), QStringLiteral("-ar"), QString::number(rate), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    return ffmpeg.readAllStandardOutput();
}
