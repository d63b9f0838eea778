#pragma once

#include <QByteArray>
#include <QString>

// ffprobe's duration of a media file in seconds, 0 when it is not media (or ffprobe did not answer within 20
// s).
double ProbeSeconds(const QString& path);
// Number of video frames ffmpeg decodes from the file without an error; 0 when it fails or reports one.
int DecodedFrames(const QString& path);
// The file's sound as FFmpeg decodes it, 16-bit mono at rate; empty when it has none or FFmpeg fails.
QByteArray DecodedSound(const QString& path, int rate);
