#pragma once

#include "JXBase/CJXTime.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <cstdint>

// The decisions of the playback page that need no widget.
namespace PlaybackPageRules {
constexpr int kLastSecond = 86399;
constexpr int kJumpSeconds = 30;

// The speed codes in order: 1/16 ... normal ... 16 times.
const QVector<int>& SpeedTable();
// The next faster or slower code; the same code when there is none (an end of the table or not in it).
int FasterSpeed(int speed);
int SlowerSpeed(int speed);
// "X2", "X1/4", "x1" for 0.
QString SpeedText(int speed);

// The day at that second (23:59:59 from 86399 on).
CJXTime SecondsToDayTime(const CJXTime& dayStart, int seconds);
// Seconds of time since the day's start.
int SecondOfDay(const CJXTime& dayStart, const CJXTime& time);
// 30 seconds back (00:00:00 before 00:00:30) or forward (23:59:59 from 23:59:30 on) on the same day.
CJXTime JumpBackward(const CJXTime& time);
CJXTime JumpForward(const CJXTime& time);

// Which play buttons show for a window's play state and direction.
struct PlayButtons
{
    bool play = true;
    bool pause = false;
    bool backPlay = true;
    bool backPause = false;
};
// States 0, 2 and 4 are not playing.
bool IsPlayingState(int state);
PlayButtons ButtonsFor(int state, int direction);

// The record-day words of one source and stream, by channel and month (DayKey): bit d for day d.
using DayMasks = QMap<quint64, uint32_t>;
quint64 DayKey(uint32_t channel, int year, int month);
// The days of the checked channels in that month (a missing entry counts as none), bit 0 for day 1.
uint32_t CalendarMask(const DayMasks& masks, const QSet<uint32_t>& channels, int year, int month);
// Which of the four day-mask maps holds (source, stream): (1, 1), (1, other), (other, 1), (other, other).
int DayMaskSlot(int source, int stream);

// The layout a search needs for its requests when the shown one has fewer windows: 4 below 5 requests,
// else 9; 0 when the shown layout is enough.
int LayoutForRequests(int shownWindows, int requests);
} // namespace PlaybackPageRules
