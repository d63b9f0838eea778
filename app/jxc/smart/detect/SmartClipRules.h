#pragma once

#include "JXBase/CJXTime.h"

#include <QString>

#include <cstdint>

class IJXFSSearchParam;

// The clip a result's detail dialog plays, apart from players and widgets: the 20 seconds that end at the
// detection, the channel's bit in the search masks, and the dialog's texts.
namespace SmartClipRules {

constexpr int kClipSeconds = 20;
constexpr int kChannelsPerWord = 64;
constexpr int kMaxChannel = 256;

// The mask word (0: channels 1-64, 1: 65-128, 2: 129-192, 3: 193-256) and bit of a channel (from 1); word -1
// for a channel outside 1-256.
struct MaskBit
{
    int word = -1;
    uint64_t bit = 0;
};
MaskBit ChannelBit(int channel);
// Media type records of every kind, the period detection - 20 s .. detection, the stream, and all four mask
// words of that stream with only the channel's bit.
void FillSearch(IJXFSSearchParam* param, const CJXTime& detection, int channel, int stream);
CJXTime ClipStart(const CJXTime& detection);

// "%1  (%2Kbps,  %3*%4)".
QString RateText(const QString& stream, uint64_t bitsPerSecond, unsigned width, unsigned height);
// "00:%1/00:%2" with the seconds played and the clip's 20.
QString ClockText(int64_t elapsedSeconds);
// The seconds the clock and the bar show: what was played of the clip, never past its end.
int64_t ClipSecondsShown(int64_t elapsedSeconds);
// Whether playback reached the clip's end (the detection) and stops there.
bool ClipEnded(int64_t elapsedSeconds);
// The downloaded clip's name, after its own span: "yyyyMMddHHmmss-yyyyMMddHHmmss" (no suffix).
QString ClipFileName(const CJXTime& clipStart);
// A segment of a found file on the clip's bar, in seconds from the clip start and within the clip; empty
// (first >= second) for a file outside it.
struct BarSegment
{
    int first = 0;
    int second = 0;
};
BarSegment ClipBarSegment(const CJXTime& clipStart, const CJXTime& fileStart, const CJXTime& fileEnd);
// The saved picture's name: the shown time without "-" and ":", then ".png".
QString PictureFileName(const QString& timeText);

} // namespace SmartClipRules
