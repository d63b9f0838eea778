/*
 * Checks the rules behind the playback page with tables of inputs and expected results, without
 * building a page. Times are mostly seconds of a day: 0 to 86399 are the day's own, and
 * kDaySeconds is the next midnight, used as an end. Smart search runs as a chain: one flag per
 * second becomes a list of periods, the periods are widened into a map of marked seconds, and that
 * map decides the speed and the jumps during play.
 */
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PagePlayback.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ClassicPageRules;

TEST(ClassicPageRulesTest, VolumeStepsOfAClickAndOfASliderValue)
{
    struct Case
    {
        int x;
        int width;
        int volume;
    };
    // The width is split into ten steps counted from 1: 55 of 100 gives 5 + 1 = 6. Clicks outside
    // the control end at 1 or 10, and a width of 0 gives 1 instead of a division by zero.
    const Case cases[] = {
        {0, 100, 1},    {9, 100, 1},    {10, 100, 2}, {55, 100, 6}, {99, 100, 10},
        {100, 100, 10}, {250, 100, 10}, {-5, 100, 1}, {30, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumeFromClick(c.x, c.width), c.volume) << c.x << "/" << c.width;
    // the slider's value reaches the engine times ten, on a move and on a value change alike
    EXPECT_EQ(EngineVolume(7), 70);
    EXPECT_EQ(EngineVolume(10), 100);
    EXPECT_EQ(EngineVolume(1), 10);
}

TEST(ClassicPageRulesTest, WindowLimitsAreKeptWithinOneTo256)
{
    struct Case
    {
        QVariant windows;
        QVariant sync;
        int maxWnd;
        int maxSync;
    };
    // A missing setting takes the defaults 9 and 4, while text that is no number counts like 0 and
    // is raised to 1. The window limit is settled first and then caps the sync limit: 2 windows
    // pull the default 4 down to 2, and 16 is cut to 9.
    const Case cases[] = {
        {QVariant(), QVariant(), 9, 4},
        {QStringLiteral("2"), QVariant(), 2, 2},
        {QVariant(), 16, 9, 9},
        {QStringLiteral("0"), QVariant(), 1, 1},
        {QStringLiteral("-3"), 2, 1, 1},
        {QStringLiteral("many"), QVariant(), 1, 1},
        {QStringLiteral("256"), 8, 256, 8},
        {QStringLiteral("300"), 300, 256, 256},
        {QStringLiteral("16"), 0, 16, 1},
    };
    for (const Case& c : cases) {
        const Limits limits = ClampLimits(c.windows, c.sync);
        EXPECT_EQ(limits.maxWndNum, c.maxWnd) << c.windows.toString().toStdString();
        EXPECT_EQ(limits.maxSyncNum, c.maxSync) << c.sync.toString().toStdString();
    }
}

TEST(ClassicPageRulesTest, SecondsOfTheDayBecomeTimesAcrossMonthEnds)
{
    struct Case
    {
        CJXTime day;
        int seconds;
        CJXTime time;
    };
    // Only the date of the day counts: 13:05:07 on 31 December plus 86399 still gives 23:59:59. A
    // full kDaySeconds must carry into the next day, over month, leap-day and year ends alike.
    const Case cases[] = {
        {CJXTime(2026, 3, 14), 3723, CJXTime(2026, 3, 14, 1, 2, 3)},
        {CJXTime(2026, 1, 31), kDaySeconds, CJXTime(2026, 2, 1)},
        {CJXTime(2026, 2, 28), kDaySeconds, CJXTime(2026, 3, 1)},
        {CJXTime(2024, 2, 28), kDaySeconds, CJXTime(2024, 2, 29)},
        {CJXTime(2026, 4, 30), kDaySeconds, CJXTime(2026, 5, 1)},
        {CJXTime(2026, 12, 31), kDaySeconds, CJXTime(2027, 1, 1)},
        {CJXTime(2026, 12, 31, 13, 5, 7), 86399, CJXTime(2026, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        const CJXTime at = TimeOfDay(c.day, c.seconds);
        EXPECT_EQ(at, c.time) << c.day.GetMonth() << "/" << c.day.GetDay() << " + " << c.seconds;
    }
    // 30 s skips stay within the day: the end of the day is the next midnight
    EXPECT_EQ(SkipSecond(86390, true), kDaySeconds);
    // 86380 + 30 is 86410, past the end, so it stops at 86400.
    EXPECT_EQ(SkipSecond(86380, true), kDaySeconds);
    EXPECT_EQ(SkipSecond(100, true), 130);
    EXPECT_EQ(SkipSecond(10, false), 0);
    EXPECT_EQ(SkipSecond(100, false), 70);
    // Here the cap is the last second, not the next midnight: 90000 becomes 23:59:59, so the hour
    // never reads 24.
    const Hms last = SecondsToHms(90000);
    EXPECT_EQ(last.hour * 3600 + last.minute * 60 + last.second, 86399);
}

TEST(ClassicPageRulesTest, AFileListStartsAtACoveredTimeOrAtItsFirstFile)
{
    CJXFileDescList files;
    // Two files, 01:00:00 to 01:00:30 and 02:00:00 to 02:00:15, with a gap between them for the
    // uncovered cases.
    for (const auto& span : {std::make_pair(3600, 3630), std::make_pair(7200, 7215)}) {
        CJXFileDesc file;
        file.SetTimeS(TimeOfDay(CJXTime(2026, 3, 14), span.first));
        file.SetTimeE(TimeOfDay(CJXTime(2026, 3, 14), span.second));
        files.AddCopy(file);
    }
    struct Case
    {
        int second;
        // Uncovered times fall back to the first file, not to the nearest: 5000 and even 80000
        // give 3600.
        int start;
    };
    // inside a file, on either edge, in the gap, before and after every file
    const Case cases[] = {{3610, 3610}, {3600, 3600}, {7215, 7215}, {5000, 3600}, {10, 3600}, {80000, 3600}};
    for (const Case& c : cases) {
        const CJXTime time = TimeOfDay(CJXTime(2026, 3, 14), c.second);
        EXPECT_EQ(PagePlayback::StartTimeInFiles(&files, &time), TimeOfDay(CJXTime(2026, 3, 14), c.start))
            << c.second;
    }
    const CJXTime any(2026, 3, 14);
    // A missing list, a missing time and an empty list each give an empty time, which callers have
    // to check for.
    EXPECT_TRUE(PagePlayback::StartTimeInFiles(nullptr, &any).IsEmpty());
    EXPECT_TRUE(PagePlayback::StartTimeInFiles(&files, nullptr).IsEmpty());
    CJXFileDescList none;
    EXPECT_TRUE(PagePlayback::StartTimeInFiles(&none, &any).IsEmpty());
}

TEST(ClassicPageRulesTest, SmartPeriodsAndTheirMapAroundMidnight)
{
    QByteArray hits(kDaySeconds, '\0');
    for (int s = 10; s <= 20; ++s)
        hits[s] = 1;
    // A lone second makes a period whose two ends are equal, as both ends are inclusive.
    hits[30] = 1;
    // A hit in the last second leaves a period open when the flags run out; it must still be
    // closed and reported.
    hits[kDaySeconds - 1] = 1;
    const QList<QPair<int, int>> periods = PeriodsFromHits(hits);
    ASSERT_EQ(periods.size(), 3);
    EXPECT_EQ(periods[0], qMakePair(10, 20));
    EXPECT_EQ(periods[1], qMakePair(30, 30));
    EXPECT_EQ(periods[2], qMakePair(kDaySeconds - 1, kDaySeconds - 1));

    // The marked range expected after widening: second 3 would reach back to -2 and is cut to 0,
    // and 86399 would reach 86404 and stays at 86399.
    struct Case
    {
        QPair<int, int> period;
        int first;
        int last;
    };
    // widened by 5 s each side; a widening across midnight keeps to the day instead of losing the period
    const Case cases[] = {
        {{60, 70}, 55, 75},
        {{3, 3}, 0, 8},
        {{0, 0}, 0, 5},
        {{86397, 86398}, 86392, 86399},
        {{86399, 86399}, 86394, 86399},
    };
    for (const Case& c : cases) {
        const QByteArray map = BuildSecondMap({c.period}, 5, 5);
        ASSERT_EQ(map.size(), kDaySeconds);
        EXPECT_EQ(NextMarkedSecond(map, 0), c.first) << c.period.first;
        int last = c.first;
        // The bound is tested before the read, because a run may extend to the day's last second.
        while (last + 1 < kDaySeconds && map[last + 1] != 0)
            ++last;
        EXPECT_EQ(last, c.last) << c.period.first;
        // For a range ending at 86399 this asks from 86400, so a start one past the map has to
        // give -1 and not read it.
        EXPECT_EQ(NextMarkedSecond(map, c.last + 1), -1);
    }
    // the flag at second 0 is second 0's own
    QByteArray early(kDaySeconds, '\0');
    early[0] = 1;
    EXPECT_TRUE(FlagBefore(early, 0));
    // Second 1 looks at the flag of second 0. Second 0 has nothing before it and falls back to its
    // own flag.
    EXPECT_TRUE(FlagBefore(early, 1));
    EXPECT_FALSE(FlagBefore(early, 2));
    EXPECT_EQ(NextMarkedSecond(early, 86399), -1);
    EXPECT_EQ(NextMarkedSecond(early, kDaySeconds), -1);

    // a file that began the day before starts at midnight on the record bar
    const CJXTime day(2026, 3, 1);
    // The start at 23:50 of the day before is cut to 0; 00:20 is second 1200.
    EXPECT_EQ(RecordSegment(CJXTime(2026, 2, 28, 23, 50, 0), CJXTime(2026, 3, 1, 0, 20, 0), day),
              qMakePair(0, 1200));
    EXPECT_EQ(RecordSegment(CJXTime(2026, 3, 1, 1, 0, 0), CJXTime(2026, 3, 1, 1, 30, 0), day),
              qMakePair(3600, 5400));
}

TEST(ClassicPageRulesTest, SmartSpeedInsideAndOutsideTheMarkedSeconds)
{
    const QByteArray map = BuildSecondMap({{100, 110}}, 5, 5); // marks 95..115
    struct Case
    {
        int second;
        // The speed now in force as a power of two: 0 is x1 and 3 is x8.
        int level;
        bool skip;
        bool setSpeed;
        int speed;
        // The second to jump to, or -1 for no jump.
        int seek;
    };
    // At second 50 and level 0 without skipping, x8 is wanted and x1 runs, so the speed is set; at
    // level 3 it already fits. With skipping, 50 jumps to 95, and level 3 is also brought back to
    // x1. Second 116 lies past the last mark, so there is nothing to jump to and play goes on.
    const Case cases[] = {
        // without skipping: focus speed 1 inside, non-focus speed 8 outside; only a change sets it
        {50, 0, false, true, 8, -1},
        {50, 3, false, false, 8, -1},
        {100, 3, false, true, 1, -1},
        {100, 0, false, false, 1, -1},
        // with skipping: outside jumps to the next marked second, inside plays on
        {50, 0, true, false, 1, 95},
        {100, 0, true, false, 1, -1},
        {116, 0, true, false, 1, -1},
        {50, 3, true, true, 1, 95},
    };
    for (const Case& c : cases) {
        const SmartStep step = DecideSmartStep(map, c.second, c.level, c.skip, 1, 8);
        EXPECT_EQ(step.setSpeed, c.setSpeed) << c.second << " skip " << c.skip;
        // The speed means something only when it is to be set, so the other rows' value is not
        // compared.
        if (step.setSpeed)
            EXPECT_EQ(step.speed, c.speed) << c.second;
        EXPECT_EQ(step.seekSecond, c.seek) << c.second << " skip " << c.skip;
    }
    EXPECT_EQ(SpeedLevel(8), 3);
    EXPECT_EQ(SpeedLevel(1), 0);
}

TEST(ClassicPageRulesTest, LabelsColoursAndLocators)
{
    EXPECT_EQ(SpeedLabel(3), QStringLiteral("x8"));
    EXPECT_EQ(SpeedLabel(-2), QStringLiteral("x1/4"));
    EXPECT_EQ(SpeedLabel(0), QStringLiteral("x1"));
    EXPECT_EQ(ParseColor(QStringLiteral("#0CBFC2")), QColor(0x0C, 0xBF, 0xC2));
    EXPECT_FALSE(ParseColor(QStringLiteral("0CBFC2")).isValid());
    EXPECT_FALSE(ParseColor(QStringLiteral("#0CBFC")).isValid());
    // The text ends up in a style sheet, so one that is no plain colour gives an empty style
    // instead of bringing in rules of its own.
    EXPECT_EQ(SwatchStyle(QStringLiteral("red;}QWidget{x")), QString());
    EXPECT_EQ(SwatchStyle(QStringLiteral("#22AC38")), QStringLiteral("background-color: #22ac38;"));
    EXPECT_EQ(LocalFileLocator(QStringLiteral("/v/a.dav")),
              QByteArray("filer://local/type=rec&format=dav&filename=/v/a.dav"));
    // The extension decides the format in lower case, while the path keeps its spelling.
    EXPECT_EQ(LocalFileLocator(QStringLiteral("/v/A.MP4")),
              QByteArray("filer://local/type=rec&format=mp4&filename=/v/A.MP4"));
    EXPECT_EQ(LocalFileLocator(QString(300, QLatin1Char('a'))), QByteArray());
    EXPECT_EQ(ClipLocator(1, QStringLiteral("/r/Cut")),
              QByteArray("filew://local/type=rec&format=dav&merge=true&pathname=/r/Cut"));
    EXPECT_EQ(ClipLocator(3, QStringLiteral("/r/Cut")),
              QByteArray("filew://local/type=rec&format=mp4&merge=true&pathname=/r/Cut"));
    EXPECT_EQ(ClipFolder(QStringLiteral("/data/rec")), QStringLiteral("/data/rec/Cut"));
    EXPECT_TRUE(ClipFolder(QString()).endsWith(QStringLiteral("/Record/Cut/")));
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms.
    EXPECT_EQ(PlayTimeLabel(3723004, 7200000, QStringLiteral("#2285CE"), QStringLiteral("#000000")),
              QStringLiteral(
                  "<font color = #2285CE>01:02:03:004</font> / <font color = #000000>02:00:00:000</font>"));
    // Without a total length there is nothing to show; the label holds a single space and not an
    // empty string.
    EXPECT_EQ(PlayTimeLabel(5, 0, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral(" "));
    EXPECT_EQ(PlayTimeMs(7200000), 7200000);
    EXPECT_EQ(PlayTimeMs(-40), 0);
    // Thirty days are 2,592,000,000 ms, more than an int holds, so the result stops at the largest
    // int. The qint64 factor makes the product itself 64-bit.
    EXPECT_EQ(PlayTimeMs(qint64(30) * 24 * 3600 * 1000), std::numeric_limits<int>::max());
    EXPECT_EQ(SliderValue(500, 0), 0);
    // The slider runs from 0 to 1000: 1500 of 3000 ms is half, so 500. A length of 0 gives 0, and
    // a time past the end gives 1000.
    EXPECT_EQ(SliderValue(1500, 3000), 500);
    EXPECT_EQ(SliderValue(4000, 3000), 1000);
    EXPECT_TRUE(SyncAllowed(4, 4));
    EXPECT_FALSE(SyncAllowed(5, 4));
    // record kinds and their colours; servers give the kind as a bit
    const QColor n(Qt::green), a(Qt::red), s(Qt::blue);
    EXPECT_EQ(KindColor(RecordKindOf(4, false), n, a, s), n);
    EXPECT_EQ(KindColor(RecordKindOf(2, false), n, a, s), a);
    EXPECT_EQ(KindColor(kKindSmart, n, a, s), s);
    // A kind without a colour gives an invalid one, so a caller can tell it from the three that
    // are set.
    EXPECT_FALSE(KindColor(7, n, a, s).isValid());
    // With the flag set the value is a single bit, and the kind is that bit's position: 1, 2 and 4
    // become 0, 1 and 2.
    EXPECT_EQ(RecordKindOf(1, true), 0);
    EXPECT_EQ(RecordKindOf(2, true), 1);
    EXPECT_EQ(RecordKindOf(4, true), 2);
}

TEST(ClassicPageRulesTest, TimeColoursAreColourNamesOrTheFallback)
{
    const QString fallback = QStringLiteral("#dcdcdc");
    // Surrounding blanks are trimmed and a valid name is kept as written, so red stays red and is
    // not turned into hex. Missing, empty or unknown values, and a name with markup behind it,
    // give the fallback.
    const struct
    {
        QVariant configured;
        QString shown;
    } cases[] = {
        {QVariant(), fallback},
        {QStringLiteral(""), fallback},
        {QStringLiteral("#000000"), QStringLiteral("#000000")},
        {QStringLiteral("  #2285CE "), QStringLiteral("#2285CE")},
        {QStringLiteral("red"), QStringLiteral("red")},
        {QStringLiteral("not a colour"), fallback},
        {QStringLiteral("red><b>x</b"), fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeColor(c.configured, fallback), c.shown) << c.configured.toString().toStdString();
}
