#pragma once

#include <QColor>
#include <QString>
#include <QVector>

// One interval of a playback window on the day axis: seconds since the searched day's midnight and the
// colour of its record type. Equal when all three are; ordered by begin only.
struct TimeSegment
{
    int begin = 0;
    int end = 0;
    QColor color;

    bool operator==(const TimeSegment& other) const
    {
        return begin == other.begin && end == other.end && color == other.color;
    }
    bool operator<(const TimeSegment& other) const { return begin < other.begin; }
};
using TimeSegments = QVector<TimeSegment>;

// The arithmetic of the time line's day axis, apart from its widgets.
namespace TimeAxis {
constexpr int kLeftMargin = 28;
constexpr int kTicksPerPage = 12;
constexpr int kDaySeconds = 86400;
constexpr int kMinZoom = 0;
constexpr int kMaxZoom = 5;

struct ZoomLevel
{
    int minutesPerTick;
    int minutesPerPage;
    int pages;
    int minorTicks; // between two major ticks: 5 at sixths, 4 at fifths
};
// The level's row of the zoom table, or null for a level outside 0..5.
const ZoomLevel* ZoomOf(int level);

// Minutes of the day as "hh:mm" (24:00 at the day's end); empty for a negative value.
QString MinutesText(int minutes);
// Seconds as "hh:mm:ss" of the value reduced into one day (86400 reads 00:00:00).
QString SecondsText(int seconds);
// The 13 major-tick labels of a page.
QVector<QString> PageLabels(int page, int minutesPerTick);

// Where the axis lies in a widget of that width: the major spacing, the margin right of the axis end and
// the axis length (12 spacings).
struct Geometry
{
    int spacing = 0;
    int rightMargin = 0;
    int length = 0;
};
Geometry GeometryOf(int width);

// x of a time on the page: -1 before the page, -2 after it.
int SecondsToX(int seconds, int page, int minutesPerPage, int length);
// The time at x on the page; 0 for an axis of no length.
int XToSeconds(int x, int page, int minutesPerPage, int length);
// The first page that holds the time (a time at a page end belongs to the earlier page); -1 outside the day.
int PageOf(int seconds, int pages, int minutesPerPage);

// Segments of colour remain only where another segment of the list covers the same time; the others
// stay as they are. A list of that colour alone keeps none of it.
void ClipSegments(TimeSegments* list, const QColor& color);
// Whether a segment holds the time (ends included).
bool Contains(const TimeSegments& list, int seconds);
} // namespace TimeAxis
