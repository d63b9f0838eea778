#pragma once

#include "smart/people/PeopleCountingChannel.h"

#include "Plimsa/CustomChart.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVector>

struct PeopleFlowCountingRequest;
struct PeopleFlowCountingResult;

// The decisions of the people-counting page apart from widgets and devices: which ticked channels join
// the selection, the request records, the merging of answers, the chart's ticks and series, the table and
// the CSV export.
namespace PeopleCountingRules {

enum StatisticsType { ByCamera = 0, ByDevice = 1 };
enum ReportType { Daily = 0, Weekly = 1, Monthly = 2, Annual = 3, Custom = 4 };
enum PeriodType { OnePeriod = 0, TwoPeriods = 1 };
constexpr unsigned kEnteredMask = 1;
constexpr unsigned kExitedMask = 16;
constexpr int kLimitOnePeriod = 4;
constexpr int kLimitTwoPeriods = 1;
constexpr uint32_t kAnyDevice = 0xFFFFFFFF;
constexpr int kRightPeopleCounting = 19;
constexpr int kHours = 24;
constexpr int kDenseCustomDays = 7;
constexpr int kShortLabelDays = 21;

// Cameras a selection may hold: 4 with one period, 1 with two.
int CameraLimit(int periodType);

enum class Refusal { None, Limit, SameDevice };
struct TickVerdict
{
    Refusal refusal = Refusal::None;
    int limit = 0;
    QList<PeopleCountingChannel> added; // in the order collected
};
// Ticking collected channels: those already selected do not count again; by camera the selection stays
// within the limit, by device every channel (the selection's too) must be of the first collected channel's
// device. A refusal adds nothing.
TickVerdict CheckTick(int statistics, int periodType, const QList<PeopleCountingChannel>& selection,
                      const QList<PeopleCountingChannel>& collected);

// A group changed elsewhere: its channels that it no longer holds (heldItems: the item ids it now shows)
// leave the selection; every other channel stays.
QList<PeopleCountingChannel> KeptAfterGroupChange(const QList<PeopleCountingChannel>& selection,
                                                  uint32_t groupId, const QList<uint32_t>& heldItems);

struct Ticks
{
    QVector<double> positions;
    QStringList labels;
    bool dense = false;
};
// Ticks of a report: 24 hours, 7 weekdays (the names given, Monday first), the days of date's month, 12
// months, or the days of a custom range (one day: the hours; a range that ends before it starts: none).
Ticks ChartTicks(int reportType, const QDate& date, const QDate& start, const QDate& end,
                 const QStringList& weekdays);
// "00:00-01:00" ... "23:00-24:00": the daily table's rows.
QStringList DailyRowLabels();

// "day", "week", "month", "year", "custom"; empty for another type.
const char* ReportTypeName(int reportType);
// Zeroes the request and fills type and times (channel left 0): date "yyyy-MM-ddt00:00:00z", a custom range
// as its end "...t23:59:59z" with its start.
void FillRequest(PeopleFlowCountingRequest* request, int reportType, const QDate& date, const QDate& start,
                 const QDate& end);
// The answered buckets, at most the record's 32.
int BucketCount(const PeopleFlowCountingResult& result);
// Two counts added in 64 bits: a negative count adds nothing, a sum beyond 32 bits stays at the largest.
int32_t AddCounts(int32_t a, int32_t b);
// Adds part's buckets into sum's (as many as sum has).
void AddInto(PeopleFlowCountingResult* sum, const PeopleFlowCountingResult& part);

// Two series per result, entered (mask 1) then exited (mask 16), named "<label> <text>".
QList<ZODUD::GroupItem> Series(const QStringList& labels, const QList<PeopleFlowCountingResult>& results,
                               const QString& enteredText, const QString& exitedText);
// The group mask of the entered and exited boxes: 0, 1, 16 or 17.
unsigned GroupMask(bool entered, bool exited);

// The table of a chart: titles (time, then every shown series), and per tick its label and the shown
// series' values (0 beyond a series' values). The daily table's rows are the hour ranges.
struct Table
{
    QStringList titles;
    QStringList labels;
    QList<QList<int>> counts;
};
Table BuildTable(int reportType, const QStringList& tickLabels, const QList<ZODUD::GroupItem>& series,
                 unsigned mask, const QString& timeTitle);

// "Entered", "Exited", "Entered_And_Exited" or empty.
QString Direction(bool entered, bool exited);
// One period: direction "_" date1; two: direction date1 "_" date2 "_" third; then ".csv".
QString SuggestedName(const QString& direction, int periodType, const QString& date1, const QString& date2,
                      const QString& third);
// One cell of the export: a tab, then the text. A text holding a comma, a quote, a line break or blanks at
// either end is quoted (quotes doubled, the tab inside), and one that a spreadsheet would run as a formula
// goes behind an apostrophe.
QString CsvCell(const QString& text);
// The cells of one line separated by commas, then a line end.
QString CsvLine(const QStringList& cells);

} // namespace PeopleCountingRules
