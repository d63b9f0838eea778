// People counting's decisions as tables: which ticks join the selection, the request bytes, the chart's
// ticks, the merged answers, the table and the export's name and CSV quoting.
#include "smart/people/PeopleCountingRules.h"

#include "ZOZizIRI/JXCGIPeopleCounting.h"

#include <QStringList>

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

using namespace PeopleCountingRules;

namespace {
// The last field is worked out from the device and the index, so Channel(2, 1) carries 201. It
// stays distinct per channel as long as the index is below 100, which holds for the tables here.
PeopleCountingChannel Channel(uint32_t device, uint32_t index)
{
    return PeopleCountingChannel{1, device, index, device * 100 + index};
}

// Reads a fixed-size char array up to its first NUL or its full size, whichever comes first, so a
// field filled to the brim without a terminator is not read past its end.
QString Field(const char* field, size_t size)
{
    return QString::fromLatin1(field, static_cast<int>(qstrnlen(field, size)));
}
} // namespace

TEST(PeopleCountingRulesTest, TicksJoinTheSelectionWithinTheLimitAndOneDevice)
{
    // Three cameras on two devices: one below the limit of four for one period, so a single new
    // camera still fits and a second one would not.
    const QList<PeopleCountingChannel> three{Channel(1, 1), Channel(1, 2), Channel(2, 1)};
    const struct
    {
        const char* what;
        int statistics;
        int periods;
        // The channels already ticked before the tick under test.
        QList<PeopleCountingChannel> selection;
        // The channels the tick brings in: one for a camera, several for a group. Some may already
        // be in the selection.
        QList<PeopleCountingChannel> collected;
        Refusal refusal;
        // How many channels the verdict lets in. A refusal lets in none, not even the part of a
        // group that would have fitted: one selected camera plus four new ones makes five, and 0
        // are added.
        int added;
    } cases[] = {
        {"a fourth camera", ByCamera, OnePeriod, three, {Channel(2, 2)}, Refusal::None, 1},
        {"a fifth camera",
         ByCamera,
         OnePeriod,
         three + QList<PeopleCountingChannel>{Channel(3, 1)},
         {Channel(2, 2)},
         Refusal::Limit,
         0},
        {"a second camera with two periods",
         ByCamera,
         TwoPeriods,
         {Channel(1, 1)},
         {Channel(1, 2)},
         Refusal::Limit,
         0},
        {"a group over the limit",
         ByCamera,
         OnePeriod,
         {Channel(1, 1)},
         {Channel(1, 1), Channel(1, 2), Channel(1, 3), Channel(1, 4), Channel(1, 5)},
         Refusal::Limit,
         0},
        {"selected channels do not count twice",
         ByCamera,
         OnePeriod,
         three,
         {Channel(1, 1), Channel(1, 2), Channel(3, 3)},
         Refusal::None,
         1},
        {"a selected channel again", ByCamera, OnePeriod, three, {Channel(1, 1)}, Refusal::None, 0},
        {"channels of one device",
         ByDevice,
         OnePeriod,
         {Channel(1, 1)},
         {Channel(1, 2), Channel(1, 3)},
         Refusal::None,
         2},
        {"a second device", ByDevice, OnePeriod, {Channel(1, 1)}, {Channel(2, 1)}, Refusal::SameDevice, 0},
        {"a group spanning two devices",
         ByDevice,
         OnePeriod,
         {},
         {Channel(1, 1), Channel(2, 1)},
         Refusal::SameDevice,
         0},
        {"by device the limit does not apply",
         ByDevice,
         TwoPeriods,
         three.mid(0, 2),
         {Channel(1, 3), Channel(1, 4), Channel(1, 5)},
         Refusal::None,
         3},
    };
    for (const auto& c : cases) {
        // Channels already selected are left out before counting: with three selected, a group of
        // two of them and Channel(3, 3) makes four, which is within the limit, and the verdict
        // adds 1.
        const TickVerdict verdict = CheckTick(c.statistics, c.periods, c.selection, c.collected);
        EXPECT_EQ(verdict.refusal, c.refusal) << c.what;
        EXPECT_EQ(verdict.added.size(), c.added) << c.what;
        // The limit is compared just for a refusal by limit; what the field holds in other
        // verdicts is left open.
        if (verdict.refusal == Refusal::Limit)
            EXPECT_EQ(verdict.limit, CameraLimit(c.periods)) << c.what;
    }
    // The loop compares the verdict with CameraLimit itself, so the plain numbers are pinned here;
    // otherwise both could change together unnoticed.
    EXPECT_EQ(CameraLimit(OnePeriod), 4);
    EXPECT_EQ(CameraLimit(TwoPeriods), 1);
}

TEST(PeopleCountingRulesTest, RequestsCarryTheTypeAndTheDatesAsTheDeviceReadsThem)
{
    PeopleFlowCountingRequest request;
    // Fills the record with a non-zero pattern so that a field FillRequest leaves alone shows up.
    // The empty start and the channel 0 below hold only because FillRequest writes them.
    std::memset(&request, 0x55, sizeof(request));
    FillRequest(&request, Monthly, QDate(2024, 5, 1), QDate(), QDate());
    EXPECT_EQ(Field(request.type, sizeof(request.type)), QStringLiteral("month"));
    EXPECT_EQ(Field(request.time, sizeof(request.time)), QStringLiteral("2024-05-01t00:00:00z"));
    // A type other than Custom has no start: the date goes into time at midnight, and start
    // becomes an empty string.
    EXPECT_EQ(Field(request.start, sizeof(request.start)), QString());
    EXPECT_EQ(request.channel, 0);
    // The same record is filled again without clearing. Custom must overwrite the monthly texts,
    // and time now holds the range's end at its last second while start holds its first.
    FillRequest(&request, Custom, QDate(), QDate(2024, 5, 1), QDate(2024, 5, 8));
    EXPECT_EQ(Field(request.type, sizeof(request.type)), QStringLiteral("custom"));
    EXPECT_EQ(Field(request.time, sizeof(request.time)), QStringLiteral("2024-05-08t23:59:59z"));
    EXPECT_EQ(Field(request.start, sizeof(request.start)), QStringLiteral("2024-05-01t00:00:00z"));
    const char* names[] = {"day", "week", "month", "year", "custom", ""};
    // Runs one step past Custom, where the name must be empty. The table is indexed by the type's
    // value, so it has to keep the order of the report types.
    for (int type = Daily; type <= Custom + 1; ++type)
        EXPECT_STREQ(ReportTypeName(type), names[type]);
}

TEST(PeopleCountingRulesTest, ChartTicksFollowTheReportType)
{
    // The weekday names are handed in by the caller, Monday first; the weekly ticks take their
    // labels from this list.
    const QStringList weekdays{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                               QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                               QStringLiteral("Sun")};
    const struct
    {
        const char* what;
        int type;
        // Read for the daily, weekly, monthly and annual cases; a custom range leaves it invalid
        // and uses start and end instead.
        QDate date;
        QDate start;
        QDate end;
        // A custom range counts both its ends: 1 May to 8 May gives 8 ticks, though the case is
        // called seven days. A range of a single day is split into 24 hours.
        int ticks;
        const char* first;
        const char* last;
        // The number of ticks alone does not decide this: 12 months are not dense, while 9 custom
        // days are. Among the custom ranges the change lies between 8 and 9 ticks.
        bool dense;
    } cases[] = {
        {"daily", Daily, QDate(2024, 5, 1), {}, {}, 24, "00-01", "23-24", true},
        {"weekly", Weekly, QDate(2024, 5, 6), {}, {}, 7, "Mon", "Sun", false},
        {"February 2024", Monthly, QDate(2024, 2, 1), {}, {}, 29, "01", "29", true},
        {"annual", Annual, QDate(2024, 1, 1), {}, {}, 12, "01", "12", false},
        {"one day", Custom, {}, QDate(2024, 5, 1), QDate(2024, 5, 1), 24, "00-01", "23-24", true},
        {"eight days", Custom, {}, QDate(2024, 5, 1), QDate(2024, 5, 9), 9, "2024-05-01", "2024-05-09", true},
        {"seven days",
         Custom,
         {},
         QDate(2024, 5, 1),
         QDate(2024, 5, 8),
         8,
         "2024-05-01",
         "2024-05-08",
         false},
        {"twenty-one days",
         Custom,
         {},
         QDate(2024, 5, 1),
         QDate(2024, 5, 22),
         22,
         "24-05-01",
         "24-05-22",
         true},
        {"backwards", Custom, {}, QDate(2024, 5, 9), QDate(2024, 5, 1), 0, "", "", false},
    };
    for (const auto& c : cases) {
        // The label format of a custom range depends on its length as well: 9 ticks still show the
        // year with four digits, 22 ticks show it with two.
        const Ticks ticks = ChartTicks(c.type, c.date, c.start, c.end, weekdays);
        // Fatal on a mismatch, because first() and last() below need a list that is not empty.
        ASSERT_EQ(ticks.labels.size(), c.ticks) << c.what;
        EXPECT_EQ(ticks.positions.size(), c.ticks) << c.what;
        EXPECT_EQ(ticks.dense, c.dense) << c.what;
        // A range that ends before it starts yields empty lists, and asking them for a first label
        // would be invalid.
        if (c.ticks == 0)
            continue;
        EXPECT_EQ(ticks.labels.first(), QLatin1String(c.first)) << c.what;
        EXPECT_EQ(ticks.labels.last(), QLatin1String(c.last)) << c.what;
        // The first tick sits at 0.2 whatever the number of ticks, from 7 up to 29.
        EXPECT_DOUBLE_EQ(ticks.positions.first(), 0.2) << c.what;
    }
}

TEST(PeopleCountingRulesTest, AnswersMergeIntoSeriesAndTheTableShowsTheCheckedOnes)
{
    PeopleFlowCountingResult a{};
    PeopleFlowCountingResult b{};
    a.count = 3;
    b.count = 40; // more than the record holds: read as 32
    // Fills the buckets past a's count of 3 too, so that code reading beyond the count would give
    // visible numbers instead of zeros.
    for (int j = 0; j < kPeopleFlowMaxBuckets; ++j) {
        a.buckets[j] = {0, j + 1, 2 * j};
        b.buckets[j] = {0, 10, 20};
    }
    EXPECT_EQ(BucketCount(b), 32);
    // The sum starts as a copy of a and so takes over its count of 3, which bounds what AddInto
    // may touch.
    PeopleFlowCountingResult sum = a;
    AddInto(&sum, b);
    // Bucket 2 holds 3 entered and 4 exited in a; with b's 10 and 20 that makes 13 and 24.
    EXPECT_EQ(sum.buckets[2].entered, 13);
    EXPECT_EQ(sum.buckets[2].exited, 24);
    EXPECT_EQ(sum.buckets[3].entered, 4) << "beyond the sum's buckets nothing is added";

    const QList<ZODUD::GroupItem> series = Series({QStringLiteral("Door 1"), QStringLiteral("Door 2")},
                                                  {a, sum}, QStringLiteral("in"), QStringLiteral("out"));
    // Two names give four series, entered before exited for each name, so index 3 is the second
    // name's exited. The indexes below rely on this size.
    ASSERT_EQ(series.size(), 4);
    EXPECT_EQ(series[0].name, QStringLiteral("Door 1 in"));
    EXPECT_EQ(series[0].mask, kEnteredMask);
    EXPECT_EQ(series[3].name, QStringLiteral("Door 2 out"));
    // a's exited counts 0, 2 and 4, each with b's 20 added. The list ends after three values, as
    // the sum has three buckets.
    EXPECT_EQ(series[3].values, (QList<double>{20, 22, 24}));

    // Four ticks against three values per series, so that the last row has nothing to show and
    // must be filled.
    const QStringList ticks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
    const Table both = BuildTable(Monthly, ticks, series, GroupMask(true, true), QStringLiteral("Time"));
    EXPECT_EQ(both.titles.size(), 5);
    ASSERT_EQ(both.counts.size(), 4);
    // The outer index is the row: the fourth tick has a cell for each of the four series. Were it
    // the column, this would read 20, 22, 24, 0.
    EXPECT_EQ(both.counts[3], (QList<int>{0, 0, 0, 0})) << "values beyond a series are 0";
    const Table exited = BuildTable(Monthly, ticks, series, GroupMask(false, true), QStringLiteral("Time"));
    EXPECT_EQ(exited.titles, (QStringList{QStringLiteral("Time"), QStringLiteral("Door 1 out"),
                                          QStringLiteral("Door 2 out")}));
    const Table none = BuildTable(Monthly, ticks, series, GroupMask(false, false), QStringLiteral("Time"));
    // With neither kind chosen the time column remains.
    EXPECT_EQ(none.titles, QStringList{QStringLiteral("Time")});
    const Table daily = BuildTable(Daily, ticks, series, 17, QStringLiteral("Time"));
    // A daily table names its rows by the hour and not by the ticks passed in: four ticks go in,
    // 24 labels come out.
    ASSERT_EQ(daily.labels.size(), 24);
    EXPECT_EQ(daily.labels.first(), QStringLiteral("00:00-01:00"));
    EXPECT_EQ(daily.labels.last(), QStringLiteral("23:00-24:00"));
    // Without series there are no rows, not even the 24 hours of a daily table.
    EXPECT_TRUE(BuildTable(Daily, ticks, {}, 17, QStringLiteral("Time")).labels.isEmpty());
}

TEST(PeopleCountingRulesTest, CountsAddInSixtyFourBitsAndStayWithinTheRecord)
{
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    const struct
    {
        int32_t a;
        int32_t b;
        // A sum above the largest int32 stops at that value, and a negative operand counts as 0:
        // -5 + 3 gives 3, not -2.
        int32_t sum;
    } cases[] = {
        {2, 3, 5},
        {kLargest, 1, kLargest},
        {kLargest, kLargest, kLargest},
        {kLargest - 1, 1, kLargest},
        {-5, 3, 3},
        {std::numeric_limits<int32_t>::min(), -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddCounts(c.a, c.b), c.sum) << c.a << " + " << c.b;
        PeopleFlowCountingResult sum{};
        PeopleFlowCountingResult part{};
        // Both records need a count of 1, or bucket 0 would lie outside them and AddInto would
        // leave it alone.
        sum.count = part.count = 1;
        // The operands are swapped between entered and exited, so one merge checks the addition in
        // both orders.
        sum.buckets[0] = {0, c.a, c.b};
        part.buckets[0] = {0, c.b, c.a};
        AddInto(&sum, part);
        EXPECT_EQ(sum.buckets[0].entered, c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(sum.buckets[0].exited, c.sum) << c.b << " + " << c.a;
    }
}

TEST(PeopleCountingRulesTest, ExportNamesAndCsvQuoting)
{
    const struct
    {
        bool entered;
        bool exited;
        int periods;
        // Ends the name of a two-period export. When empty, the underscore before it stays, as in
        // the last case.
        const char* third;
        const char* name;
    } cases[] = {
        {true, true, OnePeriod, "", "Entered_And_Exited_2024-05-01.csv"},
        {false, false, OnePeriod, "", "_2024-05-01.csv"},
        {false, true, TwoPeriods, "Gate NVR", "Exited2024-05-01_2024-05-08_Gate NVR.csv"},
        {true, false, TwoPeriods, "", "Entered2024-05-01_2024-05-08_.csv"},
    };
    // One period puts an underscore between direction and date and leaves the second date out; two
    // periods join the direction to the first date directly. With no direction, the one-period
    // name starts with the underscore.
    for (const auto& c : cases)
        EXPECT_EQ(SuggestedName(Direction(c.entered, c.exited), c.periods, QStringLiteral("2024-05-01"),
                                QStringLiteral("2024-05-08"), QLatin1String(c.third)),
                  QLatin1String(c.name));
    // every cell is a tab and its text; no comma ends a line
    EXPECT_EQ(CsvLine({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("\tA,\tB,\tC\n"));
    // a comma, a quote, a line break or a blank at an end would split or bend the cell: it is quoted
    EXPECT_EQ(CsvLine({QStringLiteral("Door, east"), QStringLiteral("say \"hi\""), QStringLiteral(" x")}),
              QStringLiteral("\"\tDoor, east\",\"\tsay \"\"hi\"\"\",\"\t x\"\n"));
    // The break inside the quotes is kept as it is; the one after the closing quote ends the row.
    EXPECT_EQ(CsvLine({QStringLiteral("two\nlines")}), QStringLiteral("\"\ttwo\nlines\"\n"));
    // a channel named as a formula is written as text a spreadsheet does not run
    EXPECT_EQ(CsvLine({QStringLiteral("=1+2"), QStringLiteral("@SUM(1,1)")}),
              QStringLiteral("\t'=1+2,\"\t'@SUM(1,1)\"\n"));
}
