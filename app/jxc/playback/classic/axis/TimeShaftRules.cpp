/*
 * Computes view ranges, labels, paging and axis fractions from plain values, keeping no state
 * between calls. TimeShaft takes a range from ComputeViewRange and passes it back to TimeFraction.
 * Both calls need the same mode, because the fraction is divided by the mode's span and not by the
 * length of the range.
 */
#include "playback/classic/axis/TimeShaftRules.h"

#include <QTime>

// Ignores the date. An hour of 24 counts as 86400 seconds and so sorts after 23:59:59.
int CompareTimeOfDay(const AxisTime& a, const AxisTime& b)
{
    const int left = a.SecondsOfDay();
    const int right = b.SecondsOfDay();
    return left < right ? -1 : (left > right ? 1 : 0);
}

int CompareDate(const AxisTime& a, const AxisTime& b)
{
    // Months stay below 13 and days below 32, so the packed numbers sort like dates: 2024-01-31
    // gives 842047 and 2024-02-01 gives 842049.
    const int left = (a.year * 13 + a.month) * 32 + a.day;
    const int right = (b.year * 13 + b.month) * 32 + b.day;
    return left < right ? -1 : (left > right ? 1 : 0);
}

namespace TimeShaftRules {

namespace {
AxisTime TimeOfDay(int hour, int minute, int second)
{
    AxisTime time;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return time;
}

QStringList StepLabels(const AxisTime& start, int count, int stepSeconds)
{
    QStringList labels;
    // QTime accepts no hour 24, and addSecs wraps at midnight, so the labels from 22:00 end with
    // 00:00.
    QTime time(start.hour % 24, start.minute, 0);
    for (int i = 0; i < count; ++i) {
        labels << time.toString(QStringLiteral("hh:mm"));
        time = time.addSecs(stepSeconds);
    }
    return labels;
}
} // namespace

int IntervalCount(int mode)
{
    switch (mode) {
    case kZoom2Hours:
    case kZoom1Hour:
        return 12;
    case kZoom30Minutes:
        return 10;
    default:
        return 24;
    }
}

int SpanSeconds(int mode)
{
    switch (mode) {
    case kZoom2Hours:
        return 7200;
    case kZoom1Hour:
        return 3600;
    case kZoom30Minutes:
        return 1800;
    default:
        return kDaySeconds;
    }
}

ViewRange ComputeViewRange(int mode, int hour, int minute)
{
    ViewRange range;
    switch (mode) {
    case kZoom2Hours:
        // Two-hour ranges start on even hours: 13 gives 12:00 to 14:00. The last one stops at
        // 23:59:59.
        if (hour >= 22) {
            range.start = TimeOfDay(22, 0, 0);
            range.end = TimeOfDay(23, 59, 59);
        } else if (hour % 2 == 1) {
            range.start = TimeOfDay(hour - 1, 0, 0);
            range.end = TimeOfDay(hour + 1, 0, 0);
        } else {
            range.start = TimeOfDay(hour, 0, 0);
            range.end = TimeOfDay(hour + 2, 0, 0);
        }
        range.labels = StepLabels(range.start, 13, 600);
        break;
    case kZoom1Hour:
        // Hour 23 gives an end of 24:00:00.
        range.start = TimeOfDay(hour, 0, 0);
        range.end = TimeOfDay(hour + 1, 0, 0);
        range.labels = StepLabels(range.start, 13, 300);
        break;
    case kZoom30Minutes:
        if (minute < 30) {
            range.start = TimeOfDay(hour, 0, 0);
            range.end = TimeOfDay(hour, 30, 0);
        } else {
            range.start = TimeOfDay(hour, 30, 0);
            range.end = TimeOfDay(hour + 1, 0, 0);
        }
        // Eleven labels three minutes apart enclose ten intervals, the full half hour.
        range.labels = StepLabels(range.start, 11, 180);
        break;
    default:
        range.start = TimeOfDay(0, 0, 0);
        range.end = TimeOfDay(23, 59, 59);
        for (int i = 0; i <= 24; ++i)
            range.labels << QString::number(i);
        break;
    }
    return range;
}

int PageRow(int firstRow, int lastRow, int direction)
{
    if (lastRow <= 0)
        return firstRow;
    if (direction == 0)
        return firstRow == 0 ? lastRow : firstRow - 1;
    if (direction == 1)
        return firstRow >= lastRow ? 0 : firstRow + 1;
    return firstRow;
}

double TimeFraction(const AxisTime& time, const AxisTime& viewStart, const AxisTime& viewEnd, int mode)
{
    AxisTime clamped = time;
    if (CompareTimeOfDay(clamped, viewStart) < 0)
        clamped = viewStart;
    if (CompareTimeOfDay(clamped, viewEnd) > 0)
        clamped = viewEnd;
    // The start's seconds are left out, as ranges start on full minutes. 10:15 in 10:00 to 11:00
    // gives 900 / 3600 = 0.25; a day ending at 23:59:59 stays just below 1.
    const int offset =
        ((clamped.hour - viewStart.hour) * 60 + clamped.minute - viewStart.minute) * 60 + clamped.second;
    return static_cast<double>(offset) / SpanSeconds(mode);
}

} // namespace TimeShaftRules
