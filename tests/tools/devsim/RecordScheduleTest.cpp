/*
 * Checks the recordings that RecordSchedule makes up for a device: equal constructor arguments
 * must give equal segments, and searches, file names and smart activity must agree with what Day
 * returns. The current time is passed into the queries as an argument, so results do not hang on
 * the real clock. Expected values come largely from a second query, on the same schedule or on
 * another built with the same arguments. FollowSchedule and GiveDay change the object they are
 * called on, so their tests keep an untouched schedule beside it as the reference.
 */
#include "RecordSchedule.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Channels are counted from 1, so kChannels itself is still valid and kChannels + 1 is the first
// that must have no recordings.
constexpr int kChannels = 4;
const QDate kToday(2024, 3, 15);

// Milliseconds for a wall-clock time. The tests add 86400000 to a midnight to reach the next one,
// so they rely on NaiveMs making each day exactly 24 hours long.
qint64 At(const QDate& day, int hour, int minute = 0, int second = 0)
{
    return NaiveMs(QDateTime(day, QTime(hour, minute, second)));
}

// Noon of kToday: today's recordings end there.
const qint64 kNow = At(kToday, 12);
} // namespace

// Two separate objects are compared, so equality must come from the constructor arguments and not
// from state kept inside one object.
TEST(RecordSchedule, SameDeviceSameRecordingsAndDevicesDiffer)
{
    const RecordSchedule first(0, kChannels, 62);
    const RecordSchedule again(0, kChannels, 62);
    const RecordSchedule other(1, kChannels, 62);
    const QDate day = kToday.addDays(-1);
    const std::vector<RecordSegment> a = first.Day(1, 1, day, kNow);
    const std::vector<RecordSegment> b = again.Day(1, 1, day, kNow);
    // Both asserts stop the test early, because the loop indexes b with a's size and the last
    // check calls front().
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].beginMs, b[i].beginMs);
        EXPECT_EQ(a[i].endMs, b[i].endMs);
        EXPECT_EQ(a[i].kind, b[i].kind);
    }
    // front() is reached only when the sizes are equal, and a is not empty by then, so c has a
    // first element too.
    const std::vector<RecordSegment> c = other.Day(1, 1, day, kNow);
    EXPECT_TRUE(c.size() != a.size() || c.front().endMs != a.front().endMs);
}

TEST(RecordSchedule, DaysHoldEveryKindWithGapsInOrderWithinTheDay)
{
    const RecordSchedule schedule(0, kChannels, 62);
    // Kinds and gaps are gathered over ten days, since a single day need not show all of them.
    std::set<int> kinds;
    int gaps = 0;
    for (int back = 1; back <= 10; ++back) {
        const QDate day = kToday.addDays(-back);
        const std::vector<RecordSegment> segments = schedule.Day(2, 1, day, kNow);
        for (size_t i = 0; i < segments.size(); ++i) {
            const RecordSegment& s = segments[i];
            kinds.insert(s.kind);
            EXPECT_LT(s.beginMs, s.endMs);
            EXPECT_GE(s.beginMs, At(day, 0));
            // A day's last moment is 23:59:59, not the next midnight, so a segment stays within
            // one calendar day.
            EXPECT_LE(s.endMs, At(day, 23, 59, 59));
            EXPECT_EQ(s.channel, 2);
            // Holds in both directions: a smart segment names a target, and a segment of another
            // kind must not.
            EXPECT_EQ(s.kind == kRecordSmart, s.target != kTargetNone);
            if (i > 0) {
                // Segments may touch but not overlap. One that begins exactly where the previous
                // one ended passes here and adds no gap; a later begin counts as one.
                EXPECT_GE(s.beginMs, segments[i - 1].endMs);
                gaps += s.beginMs > segments[i - 1].endMs ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{kRecordRegular, kRecordAlarm, kRecordMotion, kRecordSmart}));
    EXPECT_GT(gaps, 5);
}

TEST(RecordSchedule, TodayEndsNowAndTheFutureAndThePastBeyondTheDaysHaveNothing)
{
    // Five days include today, so offsets 0 to -4 can have recordings and -5 is the first day
    // outside.
    const RecordSchedule schedule(0, kChannels, 5);
    const std::vector<RecordSegment> today = schedule.Day(1, 1, kToday, kNow);
    ASSERT_FALSE(today.empty());
    // The recording under way at "now" is cut there, so the last end equals kNow exactly and is
    // not the segment's later planned end.
    EXPECT_EQ(today.back().endMs, kNow);
    EXPECT_TRUE(schedule.Day(1, 1, kToday.addDays(1), kNow).empty());
    EXPECT_TRUE(schedule.Day(1, 1, kToday.addDays(-5), kNow).empty());
    EXPECT_TRUE(schedule.Day(kChannels + 1, 1, kToday, kNow).empty());
    // With zero days back, even today has nothing.
    EXPECT_TRUE(RecordSchedule(0, kChannels, 0).Day(1, 1, kToday, kNow).empty());
    // main and sub stream record on different days
    int differ = 0;
    // Each day on which only one of the two streams has recordings adds 1. The longer schedule
    // below adds to the same counter, so a single differing day in either loop is enough.
    for (int back = 0; back < 5; ++back)
        differ += schedule.HasDay(1, 1, kToday.addDays(-back), kNow) !=
                  schedule.HasDay(1, 2, kToday.addDays(-back), kNow);
    const RecordSchedule longer(0, kChannels, 62);
    for (int back = 0; back < 62; ++back)
        differ += longer.HasDay(3, 1, kToday.addDays(-back), kNow) !=
                  longer.HasDay(3, 2, kToday.addDays(-back), kNow);
    EXPECT_GT(differ, 0);
    // but every channel records on both streams today and yesterday, whatever the date
    for (int shift = 0; shift < 40; ++shift) {
        // "Today" itself moves back up to 39 days and its own noon is passed as the current time,
        // which shows that the promise follows the given time and not one fixed date.
        const QDate today = kToday.addDays(-shift);
        for (int channel = 1; channel <= kChannels; ++channel) {
            for (int stream : {1, 2}) {
                for (int back : {0, 1})
                    EXPECT_TRUE(longer.HasDay(channel, stream, today.addDays(-back), At(today, 12)))
                        << today.toString(Qt::ISODate).toStdString() << " channel " << channel << " stream "
                        << stream << " back " << back;
            }
        }
    }
}

// Find must return the same segments as Day for each channel, merged into one list. The expected
// number is therefore counted from Day with the overlap rule written out again.
TEST(RecordSchedule, FindCoversOverlapsOfSeveralChannelsInTimeOrderAndFiltersKinds)
{
    const RecordSchedule schedule(0, kChannels, 62);
    const QDate day = kToday.addDays(-2);
    const qint64 from = At(day, 6);
    const qint64 to = At(day, 9);
    const std::vector<RecordSegment> found = schedule.Find({1, 3}, 1, 0xFFFF, from, to, kNow);
    ASSERT_FALSE(found.empty());
    size_t expected = 0;
    for (int channel : {1, 3}) {
        // A segment overlaps when it ends after 06:00 and begins before 09:00. One from 05:50 to
        // 06:10 counts, while one that ends exactly at 06:00 or begins exactly at 09:00 does not.
        for (const RecordSegment& s : schedule.Day(channel, 1, day, kNow))
            expected += s.endMs > from && s.beginMs < to ? 1 : 0;
    }
    EXPECT_EQ(found.size(), expected);
    // The order runs across channels, not channel by channel; equal begins are allowed, as two
    // channels can start together.
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_LE(found[i - 1].beginMs, found[i].beginMs);
    // Begins a day earlier, so the window covers 27 hours instead of 3 and gives alarms more room
    // to occur.
    for (const RecordSegment& s : schedule.Find({1, 3}, 1, kRecordBitAlarm, from - 86400000, to, kNow))
        EXPECT_EQ(s.kind, kRecordAlarm);
}

TEST(RecordSchedule, FileNamesRoundTripAndAGrowingFileResolves)
{
    const RecordSchedule schedule(0, kChannels, 62);
    const std::vector<RecordSegment> today = schedule.Day(2, 2, kToday, kNow);
    ASSERT_FALSE(today.empty());
    // The last segment of today is the one that still grows, so its name changes with the time at
    // which it was searched.
    RecordSegment last = today.back();
    const QString name = RecordSchedule::FileName(last);
    RecordSegment parsed;
    ASSERT_TRUE(RecordSchedule::ParseFileName(name, &parsed)) << name.toStdString();
    EXPECT_EQ(parsed.beginMs, last.beginMs);
    EXPECT_EQ(parsed.endMs, last.endMs);
    EXPECT_EQ(parsed.kind, last.kind);
    // searched a while ago, the file ended earlier; asked for later, it still resolves to that end
    RecordSegment earlier = last;
    // Stands for a name handed out when the file was one second long.
    earlier.endMs = last.beginMs + 1000;
    RecordSegment resolved;
    // Asked a minute after kNow, the schedule's own segment reaches further than the name says;
    // the resolved end must come from the name.
    ASSERT_TRUE(schedule.ResolveFile(RecordSchedule::FileName(earlier), kNow + 60000, &resolved));
    EXPECT_EQ(resolved.endMs, earlier.endMs);
    RecordSegment later = last;
    // This name claims an hour more than has been recorded at kNow, so it must be refused.
    later.endMs = last.endMs + 3600000;
    EXPECT_FALSE(schedule.ResolveFile(RecordSchedule::FileName(later), kNow, nullptr));
    // Among these are a name without times, one with a folder in front and one with stream 3. No
    // result is wanted, so the output pointer is null.
    for (const char* bad : {"", "ch001_s1_x.dav", "../ch001_s1_20240315000000_20240315001000_00.dav",
                            "ch001_s3_20240315000000_20240315001000_00.dav"})
        EXPECT_FALSE(RecordSchedule::ParseFileName(QString::fromLatin1(bad), nullptr)) << bad;
}

TEST(RecordSchedule, SmartActivityFollowsTheBoxThroughTheArea)
{
    const RecordSchedule schedule(0, kChannels, 62);
    // An area is a bitmap with 16 bytes to a row and the lowest bit first: column 10 of row 2 is
    // byte 2 * 16 + 1 = 33, mask 0x04.
    uint8_t top[RecordSchedule::kAreaBytes] = {};
    uint8_t band[RecordSchedule::kAreaBytes] = {};
    for (int column = 0; column < RecordSchedule::kGridColumns; ++column) {
        top[2 * 16 + column / 8] |= uint8_t(1 << (column % 8));   // row 2: above the box
        band[36 * 16 + column / 8] |= uint8_t(1 << (column % 8)); // row 36: inside the box's band
    }
    uint8_t corner[RecordSchedule::kAreaBytes] = {};
    // Byte 15 of the row with its highest bit set is column 15 * 8 + 7 = 127.
    corner[36 * 16 + 15] = 0x80; // one cell at the right end of the band
    int anyMotion = 0;
    for (int back = 1; back <= 3; ++back) {
        const qint64 from = At(kToday.addDays(-back), 0);
        const qint64 to = from + 86400000;
        // A null area sets no limit, so this is the full list that the restricted searches are
        // measured against.
        const std::vector<int> whole = schedule.SmartActivity(1, 1, nullptr, from, to, kNow);
        anyMotion += static_cast<int>(whole.size());
        EXPECT_TRUE(schedule.SmartActivity(1, 1, top, from, to, kNow).empty());
        // The box crosses row 36 wherever it stands, so a full band there must lose nothing.
        EXPECT_EQ(schedule.SmartActivity(1, 1, band, from, to, kNow).size(), whole.size());
        const std::vector<int> right = schedule.SmartActivity(1, 1, corner, from, to, kNow);
        // At most half may remain: with 10 entries in whole the limit is 6, so 5 pass and 6 fail.
        // With none, 0 < 1 still holds.
        EXPECT_LT(right.size(), whole.size() / 2 + 1);
        for (int kind : {kTargetHuman, kTargetVehicle, kTargetBike}) {
            for (int second : schedule.SmartActivity(1, kind, nullptr, from, to, kNow)) {
                RecordSegment segment;
                // The entries are seconds counted from the start of the search. Either stream may
                // hold the recording, so the sub stream is asked when the main stream has none at
                // that second.
                ASSERT_TRUE(schedule.SegmentAt(1, 1, from + second * 1000LL, kNow, &segment) ||
                            schedule.SegmentAt(1, 2, from + second * 1000LL, kNow, &segment));
                EXPECT_EQ(segment.kind, kRecordSmart);
                EXPECT_EQ(segment.target, kind);
            }
        }
    }
    // Without any activity in the three days the comparisons above would hold trivially.
    EXPECT_GT(anyMotion, 0);
}

TEST(RecordSchedule, RecordingsFollowAWrittenScheduleFromThenOn)
{
    // Mornings record motion only, afternoons alarms only, every day.
    CJXAlarmScheduleCfg weekly;
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        // The morning ends at 11:59:59 and the afternoon starts at 12:00:00, so the two periods do
        // not overlap.
        weekly.AddPeriod(day, CJXTimePeriod(JXTimeOfDay(0, 0, 0), JXTimeOfDay(11, 59, 59), JX_DEFENSE_MD));
        weekly.AddPeriod(day,
                         CJXTimePeriod(JXTimeOfDay(12, 0, 0), JXTimeOfDay(23, 59, 59), JX_DEFENSE_ALARM));
    }
    const RecordSchedule before(0, kChannels, 62);
    RecordSchedule after(0, kChannels, 62);
    // The written schedule applies from midnight three days back: offsets 1 to 3 follow it, 4 to 8
    // lie before it.
    const QDate since = kToday.addDays(-3);
    after.FollowSchedule(1, At(since, 0), weekly);

    for (int back = 1; back <= 8; ++back) {
        const QDate day = kToday.addDays(-back);
        for (int channel : {1, 2}) {
            const std::vector<RecordSegment> made = before.Day(channel, 1, day, kNow);
            const std::vector<RecordSegment> kept = after.Day(channel, 1, day, kNow);
            // Channel 2 was given no schedule and days before since are already past, so both must
            // keep their recordings.
            if (channel == 2 || day < since) {
                EXPECT_EQ(kept.size(), made.size()) << back << " " << channel;
                continue;
            }
            ASSERT_FALSE(kept.empty()) << back;
            // Following the schedule removes recordings whose kind it does not cover at that time,
            // so fewer remain.
            EXPECT_LT(kept.size(), made.size()) << back;
            for (const RecordSegment& segment : kept) {
                // The begin decides the half of the day; smart recordings count as motion in the
                // morning.
                const bool morning = segment.beginMs < At(day, 12);
                if (morning)
                    EXPECT_TRUE(segment.kind == kRecordMotion || segment.kind == kRecordSmart)
                        << segment.kind;
                else
                    EXPECT_EQ(segment.kind, kRecordAlarm);
            }
        }
    }
}

TEST(RecordSchedule, AStreamGivenFilesRecordsThemEveryDayAndItsOwnAgainWithoutThem)
{
    const RecordSchedule made(0, kChannels, 62);
    RecordSchedule given(0, kChannels, 62);
    // out of order, one inside another, one to the day's end
    given.GiveDay(1, 2, {{3600, 7200}, {0, 43200}, {50000, 86400}});
    for (int back : {1, 9, 30}) {
        const QDate day = kToday.addDays(-back);
        const std::vector<RecordSegment> files = given.Day(1, 2, day, kNow);
        // The three files come back sorted by begin, and the one inside another is neither merged
        // nor dropped: 0 to 43200 is midnight to noon, and 3600 begins at 01:00 within it.
        ASSERT_EQ(files.size(), 3u) << back;
        EXPECT_EQ(files[0].beginMs, At(day, 0));
        EXPECT_EQ(files[0].endMs, At(day, 12));
        EXPECT_EQ(files[1].beginMs, At(day, 1));
        // Second 86400 would be the next midnight, so the end is held at 23:59:59.
        EXPECT_EQ(files[2].endMs, At(day, 23, 59, 59));
        EXPECT_TRUE(given.HasDay(1, 2, day, kNow));
        // the other stream and channels keep their own
        EXPECT_EQ(given.Day(1, 1, day, kNow).size(), made.Day(1, 1, day, kNow).size());
    }
    // today ends at "now" (noon): the afternoon's file is not there yet; beyond the days back nothing
    ASSERT_EQ(given.Day(1, 2, kToday, kNow).size(), 2u);
    // 43200 seconds is noon, which is also kNow. The file from second 50000 begins at 13:53:20 and
    // so does not exist yet.
    EXPECT_EQ(given.Day(1, 2, kToday, kNow).front().endMs, kNow);
    EXPECT_TRUE(given.Day(1, 2, kToday.addDays(-62), kNow).empty());
    // An empty list takes the given files away, and the stream's generated recordings return.
    given.GiveDay(1, 2, {});
    EXPECT_EQ(given.Day(1, 2, kToday.addDays(-1), kNow).size(), made.Day(1, 2, kToday.addDays(-1), kNow).size());
}
