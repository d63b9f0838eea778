/*
 * Holds the playback page's stateless calculations: stepping through speed codes, converting and
 * shifting times within a day, choosing buttons, and combining record-day words into a calendar.
 * The time jumps go through seconds of the day and are clamped there, so they cannot leave the
 * date they start from.
 */
#include "playback/rules/PlaybackPageRules.h"

namespace PlaybackPageRules {
namespace {
constexpr int kDaySeconds = 86400;
constexpr int kSmallLayout = 4;
constexpr int kLargeLayout = 9;
} // namespace

const QVector<int>& SpeedTable()
{
    static const QVector<int> table{-16, -8, -4, -2, 1, 2, 4, 8, 16};
    return table;
}

int FasterSpeed(int speed)
{
    const int at = SpeedTable().indexOf(speed);
    // An unknown speed has index -1 and comes back unchanged, as does 16 at the end. From -2 the
    // next code is 1.
    return at < 0 || at + 1 >= SpeedTable().size() ? speed : SpeedTable().at(at + 1);
}

int SlowerSpeed(int speed)
{
    const int at = SpeedTable().indexOf(speed);
    return at <= 0 ? speed : SpeedTable().at(at - 1);
}

QString SpeedText(int speed)
{
    if (speed >= 1)
        return QStringLiteral("X%1").arg(speed);
    if (speed < 0)
        return QStringLiteral("X1/%1").arg(-speed);
    return QStringLiteral("x1");
}

CJXTime SecondsToDayTime(const CJXTime& dayStart, int seconds)
{
    if (seconds >= kLastSecond)
        return CJXTime(dayStart.GetYear(), dayStart.GetMonth(), dayStart.GetDay(), 23, 59, 59);
    const int s = qMax(0, seconds);
    return CJXTime(dayStart.GetYear(), dayStart.GetMonth(), dayStart.GetDay(), s / 3600, s % 3600 / 60,
                   s % 60);
}

int SecondOfDay(const CJXTime& dayStart, const CJXTime& time)
{
    // The span is divided by 1000 and the fraction dropped, so part of a second does not count.
    return int(CJXTime::GetTimeSpan(time, dayStart) / 1000);
}

CJXTime JumpBackward(const CJXTime& time)
{
    const CJXTime day(time.GetYear(), time.GetMonth(), time.GetDay());
    const int second = SecondOfDay(day, time);
    return SecondsToDayTime(day, second < kJumpSeconds ? 0 : second - kJumpSeconds);
}

CJXTime JumpForward(const CJXTime& time)
{
    const CJXTime day(time.GetYear(), time.GetMonth(), time.GetDay());
    const int second = SecondOfDay(day, time);
    // The limit is 86370, or 23:59:30; from there on the result is the day's last second, so
    // adding 30 never reaches the next day.
    return SecondsToDayTime(day, second >= kDaySeconds - kJumpSeconds ? kLastSecond : second + kJumpSeconds);
}

bool IsPlayingState(int state)
{
    return state != 0 && state != 2 && state != 4;
}

PlayButtons ButtonsFor(int state, int direction)
{
    PlayButtons buttons;
    if (!IsPlayingState(state))
        return buttons;
    const bool backward = direction == -1;
    buttons.play = backward;
    buttons.backPause = backward;
    buttons.pause = !backward;
    buttons.backPlay = !backward;
    return buttons;
}

quint64 DayKey(uint32_t channel, int year, int month)
{
    // The month number fills the high half and the channel the low half. December 2024 gives 24300
    // and January 2025 gives 24301, so months from 1 to 12 never collide across years.
    return (quint64(uint32_t(year * 12 + month)) << 32) | channel;
}

uint32_t CalendarMask(const DayMasks& masks, const QSet<uint32_t>& channels, int year, int month)
{
    uint32_t all = 0;
    for (uint32_t channel : channels)
        all |= masks.value(DayKey(channel, year, month), 0);
    // Day 1 moves from bit 1 to bit 0, and the unused bit 0 of the day words drops out.
    return all >> 1;
}

int DayMaskSlot(int source, int stream)
{
    return (source == 1 ? 0 : 2) + (stream == 1 ? 0 : 1);
}

int LayoutForRequests(int shownWindows, int requests)
{
    if (shownWindows >= requests)
        return 0;
    // Four requests give 4 and five give 9; more than nine still give 9.
    return requests < 5 ? kSmallLayout : kLargeLayout;
}
} // namespace PlaybackPageRules
