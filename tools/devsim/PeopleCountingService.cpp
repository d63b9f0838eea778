/*
 * Makes up people counts by arithmetic instead of storing them, so that a repeated question gets
 * the same answer. Hour is the single source of numbers; Day sums it, and Buckets arranges hours,
 * days or months into a report. HandleCgi turns a request into a Buckets call and writes the
 * result as nodes, while Control lists the 24 hours of one day as plain text. Nothing changes
 * after construction, so no call depends on an earlier one.
 */
#include "PeopleCountingService.h"

#include "CgiReplies.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QStringList>
#include <QUrlQuery>

namespace {
constexpr int kHttpBadRequest = 400;
constexpr int kHours = 24;
constexpr int kWeekDays = 7;
constexpr int kMonths = 12;
// How busy each hour of a day is: few people at night, most around noon and in the evening.
constexpr int kHourCurve[kHours] = {1,  0,  0,  0,  0,  1,  3,  8, 15, 12, 10, 11,
                                    14, 12, 10, 11, 13, 16, 12, 8, 5,  3,  2,  1};

// "2024-05-01t00:00:00z": the date of the first ten characters.
QDate DateOf(const QString& text)
{
    // The time of day is cut off unread; text that does not start with a full date gives an
    // invalid QDate, which Buckets answers with an empty list.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

void Add(PeopleCountingService::Count& sum, const PeopleCountingService::Count& count)
{
    sum.entered += count.entered;
    sum.exited += count.exited;
}
} // namespace

PeopleCountingService::PeopleCountingService(int channels, bool enabled)
    : m_channels(channels), m_enabled(enabled)
{
}

bool PeopleCountingService::IsPeopleCountingCommand(const QString& command)
{
    return command == QLatin1String(kCgiPeopleCounting);
}

// The hour indexes kHourCurve unchecked, so callers must stay within 0 to 23.
PeopleCountingService::Count PeopleCountingService::Hour(int channel, const QDate& day, int hour)
{
    const uint32_t noise = MixBits(static_cast<uint32_t>(day.toJulianDay()) * 97U +
                                   static_cast<uint32_t>(channel) * 7919U + static_cast<uint32_t>(hour));
    // Channels differ in size: channel 1 weighs 3, channel 2 weighs 4, channel 3 weighs 2. Channel
    // 1 at hour 8 thus has 15 * 3 = 45 plus 0 to 6 people.
    const int weight = 2 + channel % 3;
    Count count;
    count.entered = kHourCurve[hour] * weight + static_cast<int>(noise % 7);
    // Other bits of the same noise, so that the people leaving differ from those entering.
    count.exited = kHourCurve[hour] * weight + static_cast<int>((noise >> 8) % 7);
    return count;
}

PeopleCountingService::Count PeopleCountingService::Day(int channel, const QDate& day)
{
    Count sum;
    // The curve adds up to 168, so a day of channel 1 lies between 504 and 648 each way.
    for (int hour = 0; hour < kHours; ++hour)
        Add(sum, Hour(channel, day, hour));
    return sum;
}

QVector<PeopleCountingService::Count> PeopleCountingService::Buckets(int channel, const QString& type,
                                                                     const QDate& date, const QDate& start)
{
    QVector<Count> buckets;
    if (!date.isValid())
        return buckets;
    if (type == QLatin1String("day")) {
        for (int hour = 0; hour < kHours; ++hour)
            buckets.append(Hour(channel, date, hour));
    } else if (type == QLatin1String("week")) {
        // Qt numbers Monday 1 and Sunday 7. Wednesday 2024-05-01 goes back two days to 2024-04-29.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        for (int day = 0; day < kWeekDays; ++day)
            buckets.append(Day(channel, monday.addDays(day)));
    } else if (type == QLatin1String("month")) {
        const QDate first(date.year(), date.month(), 1);
        for (int day = 0; day < first.daysInMonth(); ++day)
            buckets.append(Day(channel, first.addDays(day)));
    } else if (type == QLatin1String("year")) {
        for (int month = 1; month <= kMonths; ++month) {
            Count sum;
            const QDate first(date.year(), month, 1);
            for (int day = 0; day < first.daysInMonth(); ++day)
                Add(sum, Day(channel, first.addDays(day)));
            buckets.append(sum);
        }
    } else if (type == QLatin1String("custom")) {
        if (!start.isValid() || start > date)
            return buckets;
        // Both ends count, so equal dates give one bucket. A longer range is cut at its end: from
        // 2024-01-01 to 2024-03-01 the last of the 32 buckets is 2024-02-01.
        for (QDate day = start; day <= date && buckets.size() < kMaxBuckets; day = day.addDays(1))
            buckets.append(Day(channel, day));
    }
    return buckets;
}

CgiAnswer PeopleCountingService::HandleCgi(const CgiRequest& request) const
{
    if (!m_enabled) {
        CgiAnswer answer;
        answer.result = ZOZ_ERR_UNSUPPORTED;
        answer.message = QStringLiteral("no people counting on this device");
        return answer;
    }
    const CgiNode& content = request.content;
    // A missing channel becomes -1 and fails the range check below.
    const int channel = static_cast<int>(content.Number(QStringLiteral("channel"), -1));
    if (channel < 1 || channel > m_channels)
        return CgiRefused(QStringLiteral("no such channel"));
    const QString type = content.Text(QStringLiteral("type"));
    const QVector<Count> buckets = Buckets(channel, type, DateOf(content.Text(QStringLiteral("time"))),
                                           DateOf(content.Text(QStringLiteral("start"))));
    if (buckets.isEmpty())
        return CgiRefused(QStringLiteral("bad type or dates"));
    CgiAnswer answer;
    // The nodes carry no date or hour, so their order, earliest first, is what tells the client
    // which period each one is.
    for (const Count& count : buckets) {
        CgiNode& bucket = answer.content.Add(QStringLiteral("bucket"));
        bucket.Add(QStringLiteral("entered"), count.entered);
        bucket.Add(QStringLiteral("exited"), count.exited);
    }
    return answer;
}

QByteArray PeopleCountingService::Control(const QUrlQuery& query, int* status) const
{
    bool ok = false;
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt(&ok);
    const QDate day =
        QDate::fromString(query.queryItemValue(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    // toInt clears ok for a missing or non-numeric channel, and a missing date parses as invalid,
    // so both end here.
    if (!ok || channel < 1 || channel > m_channels || !day.isValid()) {
        *status = kHttpBadRequest;
        return "no such channel or date";
    }
    QStringList hours;
    for (int hour = 0; hour < kHours; ++hour) {
        const Count count = Hour(channel, day, hour);
        hours.append(QStringLiteral("%1,%2").arg(count.entered).arg(count.exited));
    }
    *status = 200;
    return hours.join(QLatin1Char(' ')).toLatin1();
}
