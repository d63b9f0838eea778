/*
 * Holds a calendar date and time as separate fields and converts them to and from epoch seconds,
 * millisecond ticks, a packed 32-bit form and text. GetTime and SetTime go through Qt's local time
 * zone, whereas GetTicks and SetTicks count the fields as they stand from 1970-01-01 with no zone.
 * Fields may be zero or form an impossible date, so IsValid has to be asked where that matters.
 * Parsing fills a temporary object and changes this one only on success.
 */
#include "JXBase/CJXTime.h"

#include "JXBase/CJXString.h"
#include "JXBase/JXBaseError.h"
#include "JXBase/JXClock.h"

#include <QByteArray>
#include <QDate>

#include <cctype>
#include <cstdlib>
#include <tuple>

namespace {
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerDay = 86400 * kMsPerSecond;
constexpr int kRadeviYearBase = 2000;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, so the leap day comes last. For 1970-01-01 y becomes 1969, era
    // 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March, 0 to 11. Day 0 gives doy 306 and mp 10, which becomes January,
    // and the year is raised by one to 1970.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Plain division rounds toward zero; this rounds down, so that -1 / 1000 gives -1 and times
    // before 1970 land in the right second or day.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Reads exactly count digits.
bool ReadDigits(const char*& p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        // The terminator is not a digit, so reading stops at the end of a short text. On failure p
        // stays where it was.
        if (!std::isdigit(static_cast<unsigned char>(p[i])))
            return false;
        value = value * 10 + (p[i] - '0');
    }
    p += count;
    return true;
}

bool Skip(const char*& p, char c, bool extended)
{
    // The basic form has no separators, so there is nothing to skip and this succeeds without
    // moving p.
    if (!extended)
        return true;
    if (*p != c)
        return false;
    ++p;
    return true;
}
} // namespace

CJXTime::CJXTime(int year, int month, int day, int hour, int minute, int second, int ms)
    : m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second), m_ms(ms)
{
}

CJXTime CJXTime::Now()
{
    CJXTime now;
    now.FillCurrentTime();
    return now;
}

CJXTime CJXTime::FromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return CJXTime();
    const QDate date = value.date();
    const QTime time = value.time();
    return CJXTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                   time.msec());
}

QDateTime CJXTime::ToQDateTime() const
{
    // Fields that form no real date or time give an invalid QDateTime, not an error.
    return QDateTime(QDate(m_year, m_month, m_day), QTime(m_hour, m_minute, m_second, m_ms), Qt::LocalTime);
}

void CJXTime::FillCurrentTime()
{
    *this = FromQDateTime(QDateTime::currentDateTime());
}

bool CJXTime::IsEmpty() const
{
    return !m_year && !m_month && !m_day && !m_hour && !m_minute && !m_second && !m_ms;
}

bool CJXTime::IsValid() const
{
    return QDate::isValid(m_year, m_month, m_day) && QTime::isValid(m_hour, m_minute, m_second, m_ms);
}

int CJXTime::SetYear(int year)
{
    if (year < 0 || year > 9999)
        return kJXErrParam;
    m_year = year;
    return kJXOk;
}

int CJXTime::SetMonth(int month)
{
    // Zero is allowed and stands for a month that is not set. The setters check only their own
    // field, so 31 February passes here and is caught by IsValid.
    if (month < 0 || month > 12)
        return kJXErrParam;
    m_month = month;
    return kJXOk;
}

int CJXTime::SetDay(int day)
{
    if (day < 0 || day > 31)
        return kJXErrParam;
    m_day = day;
    return kJXOk;
}

int CJXTime::SetHour(int hour)
{
    if (hour < 0 || hour > 23)
        return kJXErrParam;
    m_hour = hour;
    return kJXOk;
}

int CJXTime::SetMinute(int minute)
{
    if (minute < 0 || minute > 59)
        return kJXErrParam;
    m_minute = minute;
    return kJXOk;
}

int CJXTime::SetSecond(int second)
{
    if (second < 0 || second > 59)
        return kJXErrParam;
    m_second = second;
    return kJXOk;
}

int CJXTime::SetMS(int ms)
{
    if (ms < 0 || ms > 999)
        return kJXErrParam;
    m_ms = ms;
    return kJXOk;
}

int64_t CJXTime::GetTime() const
{
    // An empty time maps to 0 instead of being computed from year 0.
    if (IsEmpty())
        return 0;
    const QDateTime value = ToQDateTime();
    if (value.isValid())
        return value.toSecsSinceEpoch();
    // Reached for fields Qt refuses, such as month 0. This value comes from the fields alone,
    // without the time zone.
    return FloorDiv(GetTicks(), kMsPerSecond);
}

void CJXTime::SetTime(int64_t secondsSinceEpoch)
{
    *this = FromQDateTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime));
}

int64_t CJXTime::GetTicks() const
{
    // A time of day without a date (month or day 0) counts from the first day of the month or year.
    const int month = m_month ? m_month : 1;
    const int day = m_day ? m_day : 1;
    const int64_t days = DaysFromCivil(m_year, month, day);
    return days * kMsPerDay + ((m_hour * 60 + m_minute) * 60 + m_second) * kMsPerSecond + m_ms;
}

void CJXTime::SetTicks(int64_t ticks)
{
    // Rounding down keeps rest between 0 and one day less 1 ms. For -1 tick, days is -1 and rest
    // 86399999, which gives 1969-12-31 23:59:59.999.
    const int64_t days = FloorDiv(ticks, kMsPerDay);
    int64_t rest = ticks - days * kMsPerDay;
    CivilFromDays(days, m_year, m_month, m_day);
    m_ms = static_cast<int>(rest % kMsPerSecond);
    rest /= kMsPerSecond;
    m_second = static_cast<int>(rest % 60);
    rest /= 60;
    m_minute = static_cast<int>(rest % 60);
    m_hour = static_cast<int>(rest / 60);
}

// Milliseconds from second to first, negative if first is earlier. Both sides are plain field
// values, so a clock change between them is not taken into account.
int64_t CJXTime::GetTimeSpan(const CJXTime& first, const CJXTime& second)
{
    return first.GetTicks() - second.GetTicks();
}

int64_t CJXTime::GetTimeMS()
{
    return JXGetTickMS();
}

CJXTime& CJXTime::operator+=(int64_t seconds)
{
    AddMS(seconds * kMsPerSecond);
    return *this;
}

CJXTime& CJXTime::operator-=(int64_t seconds)
{
    AddMS(-seconds * kMsPerSecond);
    return *this;
}

// Returns -1, 0 or 1. The day-time precisions ignore the date, so 08:00 today equals 08:00
// yesterday. A precision not listed falls to the default, which compares everything down to the
// millisecond.
int CJXTime::Compare(const CJXTime& other, int precision) const
{
    // Tuples compare from left to right, so the larger unit decides first.
    auto date = [](const CJXTime& t) { return std::make_tuple(t.m_year, t.m_month, t.m_day); };
    auto dayTime = [](const CJXTime& t) { return std::make_tuple(t.m_hour, t.m_minute, t.m_second); };
    auto sign = [](const auto& a, const auto& b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (precision) {
    case kJXTimeCompareDate:
        return sign(date(*this), date(other));
    case kJXTimeCompareMinute:
        return sign(std::make_tuple(m_year, m_month, m_day, m_hour, m_minute),
                    std::make_tuple(other.m_year, other.m_month, other.m_day, other.m_hour, other.m_minute));
    case kJXTimeCompareDayTimeMs:
        return sign(std::make_tuple(m_hour, m_minute, m_second, m_ms),
                    std::make_tuple(other.m_hour, other.m_minute, other.m_second, other.m_ms));
    case kJXTimeCompareDayTime:
        return sign(dayTime(*this), dayTime(other));
    case kJXTimeCompareSecond: {
        const int byDate = sign(date(*this), date(other));
        return byDate ? byDate : sign(dayTime(*this), dayTime(other));
    }
    default: {
        const int byDate = sign(date(*this), date(other));
        if (byDate)
            return byDate;
        const int byTime = sign(dayTime(*this), dayTime(other));
        return byTime ? byTime : sign(m_ms, other.m_ms);
    }
    }
}

RADEVI CJXTime::GetRADEVI() const
{
    // Six bits hold the years 2000 to 2063. Earlier years are stored as 0 and read back as 2000,
    // and 2064 wraps to 0.
    const int year = m_year >= kRadeviYearBase ? m_year - kRadeviYearBase : 0;
    // From the top bit down: year 6 bits, month 4, day 5, hour 5, minute 6, second 6. 2024-03-05
    // 06:07:08 packs to 1623876040. Milliseconds are not kept.
    return (static_cast<RADEVI>(year & 0x3F) << 26) | (static_cast<RADEVI>(m_month & 0x0F) << 22) |
           (static_cast<RADEVI>(m_day & 0x1F) << 17) | (static_cast<RADEVI>(m_hour & 0x1F) << 12) |
           (static_cast<RADEVI>(m_minute & 0x3F) << 6) | static_cast<RADEVI>(m_second & 0x3F);
}

void CJXTime::SetRADEVI(RADEVI packed)
{
    // Zero stands for an empty time. Without this check it would unpack to year 2000 with month
    // and day 0.
    if (packed == 0) {
        Empty();
        return;
    }
    m_second = static_cast<int>(packed & 0x3F);
    m_minute = static_cast<int>((packed >> 6) & 0x3F);
    m_hour = static_cast<int>((packed >> 12) & 0x1F);
    m_day = static_cast<int>((packed >> 17) & 0x1F);
    m_month = static_cast<int>((packed >> 22) & 0x0F);
    m_year = static_cast<int>((packed >> 26) & 0x3F) + kRadeviYearBase;
    m_ms = 0;
}

QString CJXTime::ToString(bool longForm) const
{
    QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", m_year, m_month, m_day, m_hour,
                                     m_minute, m_second);
    // Milliseconds are added only when longForm is false.
    if (!longForm)
        text += QString::asprintf(".%03d", m_ms);
    return text;
}

int CJXTime::ToString(CJXString& out, bool longForm) const
{
    out = CJXString(ToString(longForm));
    return kJXOk;
}

QString CJXTime::BuildISO8601() const
{
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", m_year, m_month, m_day, m_hour,
                                     m_minute, m_second);
    if (m_ms)
        text += QString::asprintf(".%03d", m_ms);
    return text;
}

int CJXTime::BuildISO8601(CJXString& out) const
{
    out = CJXString(BuildISO8601());
    return kJXOk;
}

int CJXTime::ParseISO8601(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    return ParseISO8601(latin.constData());
}

int CJXTime::ParseISO8601(const char* text)
{
    if (!text)
        return kJXErrParam;
    const char* p = text;
    while (*p == ' ')
        ++p;
    // Filled in place of this object, so a text that fails halfway leaves the old value untouched.
    CJXTime parsed;
    if (!ReadDigits(p, 4, parsed.m_year))
        return kJXErrFormat;
    // The character after the year decides the date form: "2024-03-05" needs both dashes,
    // "20240305" may have none.
    const bool extended = *p == '-';
    if (!Skip(p, '-', extended) || !ReadDigits(p, 2, parsed.m_month) || !Skip(p, '-', extended) ||
        !ReadDigits(p, 2, parsed.m_day))
        return kJXErrFormat;
    if (*p == 'T' || *p == 't' || *p == ' ') {
        ++p;
        // The time may use colons even after a date without dashes. Checking p[0] and p[1] first
        // keeps p[2] from reading past the terminator.
        const bool timeExtended = extended || (p[0] && p[1] && p[2] == ':');
        if (!ReadDigits(p, 2, parsed.m_hour) || !Skip(p, ':', timeExtended) ||
            !ReadDigits(p, 2, parsed.m_minute))
            return kJXErrFormat;
        // Seconds are optional. They are expected only after another colon or, in the form without
        // colons, after another digit.
        if (timeExtended ? *p == ':' : std::isdigit(static_cast<unsigned char>(*p)) != 0) {
            if (!Skip(p, ':', timeExtended) || !ReadDigits(p, 2, parsed.m_second))
                return kJXErrFormat;
        }
        if (*p == '.' || *p == ',') {
            ++p;
            int digits = 0;
            int ms = 0;
            for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
                // Digits after the third are read but dropped, so ".12345" gives 123 ms.
                if (digits < 3)
                    ms = ms * 10 + (*p - '0');
            }
            if (digits == 0)
                return kJXErrFormat;
            // Scales short fractions up: ".5" reads as 5 and becomes 500 ms.
            for (int i = digits; i < 3; ++i)
                ms *= 10;
            parsed.m_ms = ms;
        }
        // A zone mark is checked for form but not applied: "12:00+08:00" gives hour 12. The offset
        // may be written +08, +0800 or +08:00.
        if (*p == 'Z' || *p == 'z') {
            ++p;
        } else if (*p == '+' || *p == '-') {
            ++p;
            int offsetHour = 0;
            int offsetMinute = 0;
            if (!ReadDigits(p, 2, offsetHour))
                return kJXErrFormat;
            if (*p == ':')
                ++p;
            if (*p && !ReadDigits(p, 2, offsetMinute))
                return kJXErrFormat;
        }
    }
    while (*p == ' ')
        ++p;
    // Trailing text is refused, and so are digits that form no real date or time, such as month
    // 13.
    if (*p != '\0' || !parsed.IsValid())
        return kJXErrFormat;
    *this = parsed;
    return kJXOk;
}
