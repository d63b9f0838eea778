// The CGI calls about recordings: days of a month, abilities, smart search of a drawn area.
#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDateTime>
#include <QStringList>

#include <cstring>

namespace {

// "yyyy-MM-dd hh:mm:ss" from the request's year, month, day, 0, hour, minute, second, 0; empty when invalid.
QString RequestTime(const int32_t* fields)
{
    // Elements 3 and 7 are skipped. For example {2024, 2, 29, 0, 8, 5, 0, 0} gives "2024-02-29
    // 08:05:00", while day 30 of that month is invalid and gives empty text.
    const QDateTime time(QDate(fields[0], fields[1], fields[2]), QTime(fields[4], fields[5], fields[6]));
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

} // namespace

// Marks the days that have recordings. The array is indexed by the day itself, so it needs
// kJXCGIMonthDays + 1 bytes and element 0 stays 0.
int JXCGIGetAVDaysInMonth(JXCGIHANDLE handle, int year, int month, const char* stream, const char* channel,
                          uint8_t* days)
{
    if (!handle || !stream || !channel || !days)
        return ZOZ_ERR_ARGUMENT;
    std::memset(days, 0, kJXCGIMonthDays + 1);
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("year"), year);
    content.Add(QStringLiteral("month"), month);
    content.Add(QStringLiteral("stream"), QString::fromLatin1(stream));
    content.Add(QStringLiteral("channel"), QString::fromLatin1(channel));
    CgiAnswer answer;
    const int result = handle->Call(kCgiRecordDays, &content, answer);
    if (result != ZOZ_OK)
        return result;
    for (const QString& item :
         answer.content.Text(QStringLiteral("days")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = item.trimmed().toInt(&ok);
        // Items that are not numbers or lie out of range are skipped, not treated as an error; the
        // range check also keeps the write inside the array.
        if (ok && day >= 1 && day <= kJXCGIMonthDays)
            days[day] = 1;
    }
    return ZOZ_OK;
}

// Clears all kJXCGIAbilitySize bytes first, so after a failed exchange every ability reads as
// absent.
int JXCGIConfigGetABility(JXCGIHANDLE handle, uint8_t* ability)
{
    if (!handle || !ability)
        return ZOZ_ERR_ARGUMENT;
    std::memset(ability, 0, kJXCGIAbilitySize);
    CgiAnswer answer;
    const int result = handle->Call(kCgiAbility, nullptr, answer);
    if (result == ZOZ_OK) {
        ability[kJXCGIAbilitySmartSearch] = answer.content.Number(QStringLiteral("smartsearch")) != 0 ? 1 : 0;
        ability[kJXCGIAbilityStitching] = answer.content.Number(QStringLiteral("stitching")) != 0 ? 1 : 0;
    }
    return result;
}

// Marks in map the seconds, counted from begin, that the search answers. The map needs
// kJXCGISmartDaySeconds bytes and is not cleared here, so the caller must zero it first.
int JXCGIConfigSmartSearch(JXCGIHANDLE handle, int channel, const JXCGISmartSearchRequest* request,
                           uint8_t* map)
{
    if (!handle || !request || !map || channel < 0)
        return ZOZ_ERR_ARGUMENT;
    const QString begin = RequestTime(request->begin);
    const QString end = RequestTime(request->end);
    if (begin.isEmpty() || end.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    // The caller counts channels from 0 and this command from 1, the reverse of the PTZ locate
    // call.
    content.Add(QStringLiteral("channel"), channel + 1);
    content.Add(QStringLiteral("kind"), request->kind);
    content.Add(QStringLiteral("begin"), begin);
    content.Add(QStringLiteral("end"), end);
    // The area is optional. Its byte length follows from the kind, so the caller's buffer must
    // match the kind; Base64 lets the raw bytes travel as text.
    if (request->area) {
        const QByteArray area(reinterpret_cast<const char*>(request->area),
                              JXCGISmartGeometryBytes(request->kind));
        content.Add(QStringLiteral("area"), QString::fromLatin1(area.toBase64()));
    }
    CgiAnswer answer;
    const int result = handle->Call(kCgiSmartSearch, &content, answer);
    if (result != ZOZ_OK)
        return result;
    // "3-7,9": runs of seconds from the begin
    for (const QString& run :
         answer.content.Text(QStringLiteral("seconds")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Without a dash the run is a single second: "9" gives first and last 9, and lastOk keeps
        // its initial true. "-5" has empty text before the dash, so it fails as a number.
        const int dash = run.indexOf(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = true;
        const int first = run.left(dash < 0 ? run.size() : dash).toInt(&firstOk);
        const int last = dash < 0 ? first : run.mid(dash + 1).toInt(&lastOk);
        // A malformed run rejects the answer, but the seconds of earlier runs stay marked in map.
        if (!firstOk || !lastOk || first < 0 || last < first)
            return ZOZ_ERR_BAD_ANSWER;
        // The second bound cuts a run that goes past the end of the map.
        for (int second = first; second <= last && second < kJXCGISmartDaySeconds; ++second)
            map[second] = 1;
    }
    return ZOZ_OK;
}
