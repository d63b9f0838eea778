/*
 * Does the arithmetic behind a 20-second clip that ends at a detection: its start, search
 * parameters, bar segment, clock and file names. The functions keep no state; FillSearch builds on
 * ClipStart and ChannelBit, and the rest turn times or rates into values to show.
 */
#include "smart/detect/SmartClipRules.h"

#include "JXFSBase/IJXFSSearchParam.h"

#include <QDateTime>

#include <algorithm>

namespace SmartClipRules {

MaskBit ChannelBit(int channel)
{
    MaskBit mask;
    if (channel < 1 || channel > kMaxChannel)
        return mask;
    // Counting from 1, channel 64 is word 0, bit 63 and channel 65 is word 1, bit 0.
    mask.word = (channel - 1) / kChannelsPerWord;
    mask.bit = uint64_t(1) << ((channel - 1) % kChannelsPerWord);
    return mask;
}

CJXTime ClipStart(const CJXTime& detection)
{
    CJXTime start = detection;
    start -= kClipSeconds;
    return start;
}

void FillSearch(IJXFSSearchParam* param, const CJXTime& detection, int channel, int stream)
{
    param->SetMediaType(1);
    param->SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    param->SetStreamType(stream);
    param->SetTimeS(ClipStart(detection));
    param->SetTimeE(detection);
    const MaskBit mask = ChannelBit(channel);
    // All four words are written, so bits left from an earlier search are cleared; a channel out
    // of range has word -1 and leaves every word 0.
    param->SetChannelMask(stream, mask.word == 0 ? mask.bit : 0);
    param->SetChannelMaskEx128(stream, mask.word == 1 ? mask.bit : 0);
    param->SetChannelMaskEx192(stream, mask.word == 2 ? mask.bit : 0);
    param->SetChannelMaskEx256(stream, mask.word == 3 ? mask.bit : 0);
}

QString RateText(const QString& stream, uint64_t bitsPerSecond, unsigned width, unsigned height)
{
    return QStringLiteral("%1  (%2Kbps,  %3*%4)").arg(stream).arg(bitsPerSecond >> 10).arg(width).arg(height);
}

QString ClockText(int64_t elapsedSeconds)
{
    return QStringLiteral("00:%1/00:%2").arg(elapsedSeconds).arg(kClipSeconds);
}

int64_t ClipSecondsShown(int64_t elapsedSeconds)
{
    return std::clamp<int64_t>(elapsedSeconds, 0, kClipSeconds);
}

bool ClipEnded(int64_t elapsedSeconds)
{
    return elapsedSeconds >= kClipSeconds;
}

QString ClipFileName(const CJXTime& clipStart)
{
    CJXTime end = clipStart;
    end += kClipSeconds;
    const QString format = QStringLiteral("yyyyMMddHHmmss");
    return clipStart.ToQDateTime().toString(format) + QLatin1Char('-') + end.ToQDateTime().toString(format);
}

BarSegment ClipBarSegment(const CJXTime& clipStart, const CJXTime& fileStart, const CJXTime& fileEnd)
{
    const int64_t origin = clipStart.GetTicks();
    BarSegment segment;
    // Ticks count milliseconds. A file from 5 s before the clip start to 8.7 s after it gives 0
    // and 8; one from 25 s to 40 s gives 20 and 20, which is empty.
    segment.first =
        static_cast<int>(std::clamp<int64_t>((fileStart.GetTicks() - origin) / 1000, 0, kClipSeconds));
    segment.second =
        static_cast<int>(std::clamp<int64_t>((fileEnd.GetTicks() - origin) / 1000, 0, kClipSeconds));
    return segment;
}

QString PictureFileName(const QString& timeText)
{
    QString name = timeText;
    name.remove(QLatin1Char('-'));
    // Windows does not allow colons in file names.
    name.remove(QLatin1Char(':'));
    return name + QStringLiteral(".png");
}

} // namespace SmartClipRules
