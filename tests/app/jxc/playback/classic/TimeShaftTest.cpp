/*
 * Checks the zoom and row-paging rules as plain functions, then drives a real axis widget with
 * record blocks, cursor times and mouse clicks. Blocks go in per channel and come back as clipped
 * segments with pixel rectangles; a click on a segment is turned back into a time and reported
 * through the seek callback. Pixel expectations rest on the fixed widget width, so the axis is
 * sized before it gets its windows and records.
 */
#include "playback/classic/axis/TimeShaft.h"
#include "playback/classic/axis/TimeShaftRules.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <vector>

namespace {
// Fields are stored as given, without normalising: day 0 serves as the day before 1 May and simply
// sorts ahead of it.
AxisTime Time(int hour, int minute, int second, int day = 1)
{
    AxisTime time;
    time.year = 2024;
    time.month = 5;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return time;
}

// Drops the date and keeps an hour of 24 as it is, which the view range ending at 24:00:00 needs.
QString Hms(const AxisTime& t)
{
    return QStringLiteral("%1:%2:%3")
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'));
}

struct Picked
{
    // Starts at a number no window has, so an untouched record is not mistaken for a pick in
    // window 0.
    int window = -2;
    AxisTime time;
    int count = 0;
};

void OnSeek(int32_t window, const AxisTime* time, void* user)
{
    auto* picked = static_cast<Picked*>(user);
    picked->window = window;
    picked->time = *time;
    ++picked->count;
}

// An axis of the given width with windows 0 ... n-1, window 0 selected.
std::unique_ptr<TimeShaft> MakeAxis(int windows, int width = 1450)
{
    auto axis = std::make_unique<TimeShaft>();
    axis->resize(width, 80);
    QVector<AxisWindowEntry> entries;
    for (int i = 0; i < windows; ++i)
        entries.append({i, QStringLiteral("Grid%1").arg(i + 1)});
    axis->SetWindows(entries);
    axis->SetSelectedWindow(0);
    axis->show();
    return axis;
}
} // namespace

TEST(TimeShaftTest, ViewRangePerZoomMode)
{
    // The start is rounded down to the mode's span: in mode 1, 13:05 falls in 12:00 to 14:00; in
    // mode 3, minute 29 stays in the first half hour and 30 opens the second. Modes 0 and 1 end
    // the day at 23:59:59, mode 2 at 24:00:00.
    const struct
    {
        int mode;
        int hour;
        int minute;
        const char* start;
        const char* end;
        int labels;
        // The label after the first, which pins down the step: 30 minutes in 10 intervals gives
        // 09:03.
        const char* second;
    } cases[] = {
        {0, 13, 20, "00:00:00", "23:59:59", 25, "1"},     {1, 22, 30, "22:00:00", "23:59:59", 13, "22:10"},
        {1, 13, 5, "12:00:00", "14:00:00", 13, "12:10"},  {1, 14, 5, "14:00:00", "16:00:00", 13, "14:10"},
        {2, 23, 10, "23:00:00", "24:00:00", 13, "23:05"}, {3, 9, 29, "09:00:00", "09:30:00", 11, "09:03"},
        {3, 9, 30, "09:30:00", "10:00:00", 11, "09:33"},
    };
    for (const auto& c : cases) {
        const TimeShaftRules::ViewRange range = TimeShaftRules::ComputeViewRange(c.mode, c.hour, c.minute);
        EXPECT_EQ(Hms(range.start), QLatin1String(c.start)) << c.mode << " " << c.hour;
        EXPECT_EQ(Hms(range.end), QLatin1String(c.end)) << c.mode << " " << c.hour;
        EXPECT_EQ(range.labels.size(), c.labels) << c.mode;
        EXPECT_EQ(range.labels.value(1), QLatin1String(c.second)) << c.mode;
        // One label more than intervals, since both ends are labelled.
        EXPECT_EQ(TimeShaftRules::IntervalCount(c.mode) + 1, c.labels) << c.mode;
    }
}

TEST(TimeShaftTest, RowPagingWraps)
{
    const struct
    {
        int first;
        int last;
        // 1 pages on, 0 pages back and another value stays put, as the case with 5 shows.
        int direction;
        int expected;
    } cases[] = {{0, 3, 1, 1}, {3, 3, 1, 0}, {0, 3, 0, 3}, {2, 3, 0, 1}, {0, 0, 1, 0}, {1, 3, 5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeShaftRules::PageRow(c.first, c.last, c.direction), c.expected)
            << c.first << " " << c.last << " " << c.direction;

    auto axis = MakeAxis(3);
    axis->PageRows(0);
    EXPECT_EQ(axis->FirstRow(), 2);
    // Rows count from 1; 0 means the window is not on view.
    EXPECT_EQ(axis->RowOfWindow(2), 1);
    EXPECT_EQ(axis->RowOfWindow(0), 0);
    axis->PageRows(1);
    EXPECT_EQ(axis->FirstRow(), 0);
    EXPECT_EQ(axis->RowOfWindow(0), 1);
}

TEST(TimeShaftTest, DaySegmentsAreClippedToTheDay)
{
    auto axis = MakeAxis(1);
    std::vector<AxisRecordBlock> blocks(1);
    blocks[0].channel = 0;
    blocks[0].count = 4;
    blocks[0].records[0] = {0, Time(23, 0, 0, 0), Time(1, 0, 0, 1)};   // from the day before
    blocks[0].records[1] = {1, Time(22, 0, 0, 1), Time(2, 0, 0, 2)};   // into the next day
    blocks[0].records[2] = {0, Time(23, 59, 59, 1), Time(5, 0, 0, 2)}; // nothing left after clipping
    blocks[0].records[3] = {4, Time(12, 0, 0, 1), Time(12, 0, 1, 1)};  // one second
    axis->SetDaySegments(Time(0, 0, 0, 1), 1, blocks.data());
    const QVector<AxisSegment> segments = axis->Segments(0);
    // Four records in, three out: the third starts at 23:59:59, where the day is cut off, and so
    // has no length left.
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(Hms(segments[0].start), QStringLiteral("00:00:00"));
    EXPECT_EQ(segments[0].rect.left(), axis->AxisRect().left());
    EXPECT_EQ(Hms(segments[1].end), QStringLiteral("23:59:59"));
    // 1,430 pixels a day: one second is the minimum of two pixels
    EXPECT_EQ(segments[2].rect.width(), 2);
}

TEST(TimeShaftTest, ACursorOutsideTheViewMovesTheView)
{
    auto axis = MakeAxis(1);
    axis->timeBGClickEvent(TimeShaftRules::kZoom1Hour, true);
    AxisTime time = Time(8, 15, 0);
    axis->SetCursorTime(0, &time);
    EXPECT_EQ(Hms(axis->ViewStart()), QStringLiteral("08:00:00"));
    time = Time(15, 45, 10);
    // True although only the view moved: 15:45 lies outside 08:00 to 09:00, so the hour from 15:00
    // is shown first.
    EXPECT_TRUE(axis->SetCursorTime(0, &time));
    EXPECT_EQ(Hms(axis->ViewStart()), QStringLiteral("15:00:00"));
    // the moved view draws the cursor from the next tick on
    EXPECT_TRUE(axis->CursorText(0).isEmpty());
    // The same time again now lies inside the view, so this call draws it.
    EXPECT_TRUE(axis->SetCursorTime(0, &time));
    EXPECT_EQ(axis->CursorText(0), QStringLiteral("15:45:10"));
    // a window without a row refuses
    EXPECT_FALSE(axis->SetCursorTime(5, &time));
    EXPECT_FALSE(axis->SetCursorTime(-1, &time));
}

TEST(TimeShaftTest, AClickInsideARecordingPicksItsTimeOutsideChangesNothing)
{
    auto axis = MakeAxis(1);
    Picked picked;
    axis->SetSeekCallback(&OnSeek, &picked);
    std::vector<AxisRecordBlock> blocks(1);
    blocks[0].channel = 0;
    blocks[0].count = 1;
    blocks[0].records[0] = {0, Time(6, 0, 0), Time(12, 0, 0)};
    axis->SetDaySegments(Time(0, 0, 0), 1, blocks.data());
    const QRect r = axis->AxisRect();
    const int y = r.top() + 5;
    // Whole pixels round down: 1430 * 9 / 24 is 536, which is still 08:59:44. Three pixels more
    // give about 09:02:45, clear of the hour's edge.
    const int x = r.left() + r.width() * 9 / 24 + 3; // just after 09:00
    QTest::mouseClick(axis.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    ASSERT_EQ(picked.count, 1);
    EXPECT_EQ(picked.window, 0);
    EXPECT_EQ(picked.time.hour, 9);
    EXPECT_EQ(picked.time.day, 1);
    // 15:00 lies in no recording
    QTest::mouseClick(axis.get(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + r.width() * 15 / 24, y));
    // The count still stands at the first click's, so the callback was not called again.
    EXPECT_EQ(picked.count, 1);
}
