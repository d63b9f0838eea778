/*
 * Converts between seconds of the day, pages and pixels for a zoomable day axis, and trims
 * coloured intervals against others. An axis is always 12 major ticks long; the zoom level sets
 * how much time they cover and so how many pages make a day. GeometryOf supplies the length that
 * the pixel conversions take, and both conversions must get the same page and length to agree.
 */
#include "playback/timeline/TimeAxisMath.h"

#include <algorithm>

namespace TimeAxis {
namespace {
constexpr int kMinutesPerDay = 1440;
constexpr int kSecondsPerMinute = 60;
constexpr int kOuterMargins = 56;
constexpr int kWideRemainder = 6;
constexpr int kNarrowRightMargin = 16;

// In each row 12 ticks fill a page and the pages fill 1440 minutes, for example 10 x 12 = 120 and
// 120 x 12 = 1440. A changed row must keep both.
const ZoomLevel kZoomTable[] = {
    {120, 1440, 1, 5}, {60, 720, 2, 5}, {30, 360, 4, 5}, {10, 120, 12, 4}, {5, 60, 24, 4}, {1, 12, 120, 5},
};
} // namespace

const ZoomLevel* ZoomOf(int level)
{
    if (level < kMinZoom || level > kMaxZoom)
        return nullptr;
    return &kZoomTable[level];
}

QString MinutesText(int minutes)
{
    if (minutes < 0)
        return QString();
    return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

QString SecondsText(int seconds)
{
    // The second reduction handles negative values, whose remainder is negative in C++: -1 becomes
    // 86399 and reads 23:59:59.
    const int day = ((seconds % kDaySeconds) + kDaySeconds) % kDaySeconds;
    return QString::asprintf("%02d:%02d:%02d", day / 3600, day % 3600 / 60, day % 60);
}

QVector<QString> PageLabels(int page, int minutesPerTick)
{
    QVector<QString> labels;
    const int minutesPerPage = minutesPerTick * kTicksPerPage;
    for (int i = 0; i <= kTicksPerPage; ++i)
        labels << MinutesText(page * minutesPerPage + i * minutesPerTick);
    return labels;
}

Geometry GeometryOf(int width)
{
    Geometry geometry;
    const int inner = width - kOuterMargins;
    geometry.spacing = inner / kTicksPerPage;
    const int rest = inner % kTicksPerPage;
    // Rounding the spacing up uses 12 more pixels than a rest above 6 offers, so the right margin
    // shrinks by 12. Width 664 gives spacing 51, length 612 and right margin 24, and 28 + 612 + 24
    // is 664 again.
    if (rest > kWideRemainder) {
        geometry.spacing += 1;
        geometry.rightMargin = rest + kNarrowRightMargin;
    } else {
        geometry.rightMargin = rest + kLeftMargin;
    }
    geometry.length = kTicksPerPage * geometry.spacing;
    return geometry;
}

int SecondsToX(int seconds, int page, int minutesPerPage, int length)
{
    const int pageSeconds = minutesPerPage * kSecondsPerMinute;
    if (seconds < page * pageSeconds)
        return -1;
    if (seconds > (page + 1) * pageSeconds)
        return -2;
    return int(double(length) * (seconds - page * pageSeconds) / pageSeconds + kLeftMargin);
}

int XToSeconds(int x, int page, int minutesPerPage, int length)
{
    if (length <= 0)
        return 0;
    const double pageSeconds = double(minutesPerPage) * kSecondsPerMinute;
    // Inverse of SecondsToX: on page 1 of 720 minutes with length 600, x 328 is half a page in, so
    // 1.5 x 43200 gives 64800, or 18:00.
    return int((double(x - kLeftMargin) / length + page) * pageSeconds);
}

int PageOf(int seconds, int pages, int minutesPerPage)
{
    const int pageSeconds = minutesPerPage * kSecondsPerMinute;
    for (int i = 0; i < pages; ++i)
        if (i * pageSeconds <= seconds && seconds <= (i + 1) * pageSeconds)
            return i;
    return -1;
}

void ClipSegments(TimeSegments* list, const QColor& color)
{
    if (!list || list->isEmpty())
        return;
    TimeSegments taken;
    TimeSegments others;
    for (const TimeSegment& segment : qAsConst(*list))
        (segment.color == color ? taken : others) << segment;
    // The list is already replaced by the other segments here, so the early return below leaves
    // none of the given colour. The merge that follows needs this order by begin.
    std::stable_sort(others.begin(), others.end());
    *list = others;
    // a segment of the colour stays only where another one covers it: none without others
    if (others.isEmpty() || taken.isEmpty())
        return;
    // Overlapping or touching segments merge into one interval, so 10-20 and 20-30 become 10-30
    // and a covered stretch is not added twice.
    TimeSegments unions{others.first()};
    for (int i = 1; i < others.size(); ++i) {
        TimeSegment& last = unions.last();
        if (last.end < others.at(i).begin)
            unions << others.at(i);
        else
            last.end = std::max(last.end, others.at(i).end);
    }
    // Each segment is cut to every merged interval it meets: 5-25 against 10-20 and 22-40 leaves
    // 10-20 and 22-25. The pieces are appended, so the list is no longer ordered by begin.
    for (const TimeSegment& segment : qAsConst(taken))
        for (const TimeSegment& interval : qAsConst(unions))
            if (interval.end >= segment.begin && segment.end >= interval.begin)
                *list << TimeSegment{std::max(interval.begin, segment.begin),
                                     std::min(interval.end, segment.end), segment.color};
}

bool Contains(const TimeSegments& list, int seconds)
{
    return std::any_of(list.cbegin(), list.cend(), [seconds](const TimeSegment& segment) {
        return segment.begin <= seconds && seconds <= segment.end;
    });
}
} // namespace TimeAxis
