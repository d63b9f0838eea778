/*
 * Holds the people-counting page's decisions as free functions that keep no state between calls. A
 * selection is checked by CheckTick, FillRequest writes the request records, and AddInto merges
 * the answers. Series then turns the results into chart series, which BuildTable combines with the
 * tick labels into rows, and CsvLine writes cells as export text. The number of buckets read from
 * a result is bounded by BucketCount throughout.
 */
#include "smart/people/PeopleCountingRules.h"

#include "base/CsvText.h"

#include "ZOZizIRI/JXCGIPeopleCounting.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace PeopleCountingRules {
namespace {
constexpr double kTickOffset = 0.2;
constexpr int kWeekDays = 7;
constexpr int kMonths = 12;

QString TwoDigits(int value)
{
    // Pads with a zero to two places: 7 gives "07", 24 stays "24".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

Ticks Hourly()
{
    Ticks ticks;
    for (int i = 0; i < kHours; ++i) {
        // Each tick sits a fixed offset after its whole number, so hour 3 is at 3.2; the other
        // reports place theirs the same way.
        ticks.positions.append(i + kTickOffset);
        ticks.labels.append(QStringLiteral("%1-%2").arg(TwoDigits(i), TwoDigits(i + 1)));
    }
    ticks.dense = true;
    return ticks;
}

template <size_t N> void PutText(char (&field)[N], const QString& text)
{
    // Clearing the whole field first leaves zeros behind a text shorter than the field; a longer
    // one is cut at N bytes.
    std::memset(field, 0, N);
    const QByteArray bytes = text.toUtf8();
    std::memcpy(field, bytes.constData(), std::min<size_t>(N, static_cast<size_t>(bytes.size())));
}

} // namespace

int CameraLimit(int periodType)
{
    return periodType == TwoPeriods ? kLimitTwoPeriods : kLimitOnePeriod;
}

TickVerdict CheckTick(int statistics, int periodType, const QList<PeopleCountingChannel>& selection,
                      const QList<PeopleCountingChannel>& collected)
{
    TickVerdict verdict;
    QList<PeopleCountingChannel> fresh;
    for (const PeopleCountingChannel& channel : collected) {
        // Equality covers group, device, channel number and item, so one camera ticked under two
        // groups counts as two channels. The second test drops repeats within the collected list
        // itself.
        if (!selection.contains(channel) && !fresh.contains(channel))
            fresh.append(channel);
    }
    // Nothing new to add is no refusal: the verdict keeps Refusal::None with an empty added list.
    if (fresh.isEmpty())
        return verdict;
    if (statistics == ByCamera) {
        const int limit = CameraLimit(periodType);
        // The fresh channels are taken or refused as a whole: with 3 selected, 2 fresh and a limit
        // of 4, the total of 5 refuses both.
        if (selection.size() + fresh.size() > limit) {
            verdict.refusal = Refusal::Limit;
            verdict.limit = limit;
            return verdict;
        }
    } else {
        const uint32_t device = fresh.first().devId;
        bool same = std::all_of(fresh.begin(), fresh.end(),
                                [device](const PeopleCountingChannel& c) { return c.devId == device; });
        // The fresh channels must agree among themselves in every case; the selection is compared
        // only when their device is not kAnyDevice.
        if (device != kAnyDevice)
            same =
                same && std::all_of(selection.begin(), selection.end(),
                                    [device](const PeopleCountingChannel& c) { return c.devId == device; });
        if (!same) {
            verdict.refusal = Refusal::SameDevice;
            return verdict;
        }
    }
    verdict.added = fresh;
    return verdict;
}

QList<PeopleCountingChannel> KeptAfterGroupChange(const QList<PeopleCountingChannel>& selection,
                                                  uint32_t groupId, const QList<uint32_t>& heldItems)
{
    QList<PeopleCountingChannel> kept;
    for (const PeopleCountingChannel& channel : selection) {
        // The held items matter only for the group that changed, so channels of other groups pass
        // on the first test.
        if (channel.groupId != groupId || heldItems.contains(channel.itemId))
            kept.append(channel);
    }
    return kept;
}

Ticks ChartTicks(int reportType, const QDate& date, const QDate& start, const QDate& end,
                 const QStringList& weekdays)
{
    Ticks ticks;
    switch (reportType) {
    case Daily:
        return Hourly();
    case Weekly:
        for (int i = 0; i < kWeekDays; ++i) {
            ticks.positions.append(i + kTickOffset);
            // A list with fewer than seven names gives blank labels at the end, and the tick
            // positions stay complete.
            ticks.labels.append(weekdays.value(i));
        }
        return ticks;
    case Monthly:
        // The month's length comes from the date, so a day in February 2024 gives 29 ticks.
        for (int i = 0; i < date.daysInMonth(); ++i) {
            ticks.positions.append(i + kTickOffset);
            ticks.labels.append(TwoDigits(i + 1));
        }
        ticks.dense = true;
        return ticks;
    case Annual:
        for (int i = 0; i < kMonths; ++i) {
            ticks.positions.append(i + kTickOffset);
            ticks.labels.append(TwoDigits(i + 1));
        }
        return ticks;
    case Custom: {
        if (!start.isValid() || !end.isValid() || end < start)
            return ticks;
        const qint64 days = start.daysTo(end);
        // A range of one day is charted by hour, like the daily report, as a single day tick would
        // show no course.
        if (days == 0)
            return Hourly();
        // The difference in days picks the format: 20 still has the four-digit year, 21 has the
        // two-digit one.
        const QString format =
            days < kShortLabelDays ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yy-MM-dd");
        // Both ends are included: 1 March to 3 March is a difference of 2 and gives three ticks.
        for (int i = 0; i <= days; ++i) {
            ticks.positions.append(i + kTickOffset);
            ticks.labels.append(start.addDays(i).toString(format));
        }
        // Eight ticks (a difference of 7) are not yet dense, nine are.
        ticks.dense = days > kDenseCustomDays;
        return ticks;
    }
    default:
        return ticks;
    }
}

QStringList DailyRowLabels()
{
    QStringList labels;
    for (int i = 0; i < kHours; ++i)
        labels.append(QStringLiteral("%1:00-%2:00").arg(TwoDigits(i), TwoDigits(i + 1)));
    return labels;
}

const char* ReportTypeName(int reportType)
{
    static const char* const kNames[] = {"day", "week", "month", "year", "custom"};
    // The range test guards the array index, so kNames must stay in the order of the ReportType
    // values.
    return reportType >= Daily && reportType <= Custom ? kNames[reportType] : "";
}

void FillRequest(PeopleFlowCountingRequest* request, int reportType, const QDate& date, const QDate& start,
                 const QDate& end)
{
    std::memset(request, 0, sizeof(*request));
    // A custom range puts its end into the time field and its start into the start field. Every
    // other report has only its date in the time field, and start stays zeroed.
    if (reportType == Custom) {
        PutText(request->start, start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("t00:00:00z"));
        PutText(request->time, end.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("t23:59:59z"));
    } else {
        PutText(request->time, date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("t00:00:00z"));
    }
    PutText(request->type, QLatin1String(ReportTypeName(reportType)));
}

int BucketCount(const PeopleFlowCountingResult& result)
{
    // The count comes with the answer, so it is clamped before it bounds a loop over the fixed
    // bucket array; a negative count reads as no buckets.
    return std::clamp<int>(result.count, 0, kPeopleFlowMaxBuckets);
}

int32_t AddCounts(int32_t a, int32_t b)
{
    // Negatives are raised to 0 before adding, so -5 and 10 give 10. The 64-bit sum keeps two
    // large counts from overflowing before the cap is applied.
    const qint64 sum = qint64(std::max(0, a)) + std::max(0, b);
    return static_cast<int32_t>(std::min<qint64>(sum, std::numeric_limits<int32_t>::max()));
}

void AddInto(PeopleFlowCountingResult* sum, const PeopleFlowCountingResult& part)
{
    // The sum's own count sets the length and is left unchanged: buckets of part beyond it are not
    // added.
    for (int j = 0; j < BucketCount(*sum); ++j) {
        sum->buckets[j].entered = AddCounts(sum->buckets[j].entered, part.buckets[j].entered);
        sum->buckets[j].exited = AddCounts(sum->buckets[j].exited, part.buckets[j].exited);
    }
}

QList<ZODUD::GroupItem> Series(const QStringList& labels, const QList<PeopleFlowCountingResult>& results,
                               const QString& enteredText, const QString& exitedText)
{
    QList<ZODUD::GroupItem> series;
    // Result i becomes series 2i (entered) and 2i + 1 (exited); a result without a label still
    // gets its two series, named by the text alone.
    for (int i = 0; i < results.size(); ++i) {
        ZODUD::GroupItem entered;
        entered.mask = kEnteredMask;
        entered.name = QStringLiteral("%1 %2").arg(labels.value(i), enteredText);
        ZODUD::GroupItem exited;
        exited.mask = kExitedMask;
        exited.name = QStringLiteral("%1 %2").arg(labels.value(i), exitedText);
        for (int j = 0; j < BucketCount(results[i]); ++j) {
            entered.values.append(results[i].buckets[j].entered);
            exited.values.append(results[i].buckets[j].exited);
        }
        series.append(entered);
        series.append(exited);
    }
    return series;
}

// The two masks are separate bits, so one value can select either direction or both, and
// BuildTable tests each series against it.
unsigned GroupMask(bool entered, bool exited)
{
    return (entered ? kEnteredMask : 0) | (exited ? kExitedMask : 0);
}

Table BuildTable(int reportType, const QStringList& tickLabels, const QList<ZODUD::GroupItem>& series,
                 unsigned mask, const QString& timeTitle)
{
    Table table;
    table.titles.append(timeTitle);
    if (series.isEmpty())
        return table;
    // Points into the caller's series, which outlives this list, so the values are not copied.
    QList<const ZODUD::GroupItem*> shown;
    for (const ZODUD::GroupItem& item : series) {
        if (item.mask & mask) {
            table.titles.append(item.name);
            shown.append(&item);
        }
    }
    // Daily rows use the longer form, "07:00-08:00" where the chart tick reads "07-08"; both lists
    // have 24 entries in the same order, so row i still matches value i.
    table.labels = reportType == Daily ? DailyRowLabels() : tickLabels;
    for (int i = 0; i < table.labels.size(); ++i) {
        QList<int> row;
        for (const ZODUD::GroupItem* item : shown)
            row.append(i < item->values.size() ? static_cast<int>(item->values.at(i)) : 0);
        table.counts.append(row);
    }
    return table;
}

QString Direction(bool entered, bool exited)
{
    QString direction = entered ? QStringLiteral("Entered") : QString();
    // Exited alone starts the text, while after Entered it is joined on with "_And_".
    if (exited)
        direction += direction.isEmpty() ? QStringLiteral("Exited") : QStringLiteral("_And_Exited");
    return direction;
}

QString SuggestedName(const QString& direction, int periodType, const QString& date1, const QString& date2,
                      const QString& third)
{
    if (periodType == OnePeriod)
        return direction + QLatin1Char('_') + date1 + QStringLiteral(".csv");
    return direction + QStringLiteral("%1_%2_%3").arg(date1, date2, third) + QStringLiteral(".csv");
}

QString CsvCell(const QString& text)
{
    // the spreadsheet's own cell (quoted when it must be, a formula behind an apostrophe), the tab in front
    // of its text: inside the quotes of a quoted cell
    const QString cell = CsvText::Cell(text);
    // The opening quote is written again before the tab and mid(1) drops the old one, so a quoted
    // cell still begins with its quote.
    if (cell.startsWith(QLatin1Char('"')))
        return QStringLiteral("\"\t") + cell.mid(1);
    return QLatin1Char('\t') + cell;
}

QString CsvLine(const QStringList& cells)
{
    QStringList written;
    for (const QString& cell : cells)
        written.append(CsvCell(cell));
    // The cells are escaped before the join, so a comma within a text stays inside its quotes and
    // does not split the cell.
    return written.join(QLatin1Char(',')) + QLatin1Char('\n');
}

} // namespace PeopleCountingRules
