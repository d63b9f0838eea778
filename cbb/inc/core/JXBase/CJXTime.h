#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <cstdint>

class CJXString;

// Packed local date-time of the device formats: bits 0-5 second, 6-11 minute, 12-16 hour, 17-21 day,
// 22-25 month, 26-31 year - 2000.
using RADEVI = uint32_t;

// Compare precisions (CJXTime::Compare).
constexpr int kJXTimeCompareAll = 0;       // date, time and milliseconds
constexpr int kJXTimeCompareSecond = 1;    // date and time to the second
constexpr int kJXTimeCompareDate = 2;      // date only
constexpr int kJXTimeCompareMinute = 3;    // date, hour and minute
constexpr int kJXTimeCompareDayTimeMs = 4; // time of day with milliseconds
constexpr int kJXTimeCompareDayTime = 5;   // time of day to the second (schedules, file rows of one day)

// Local calendar date and time of day with milliseconds. All zero is the empty time.
// Differences (GetTicks, GetTimeSpan) are calendar arithmetic on the fields, so they stay exact across
// daylight-saving changes and for times of day without a date.
class CJXTime
{
public:
    CJXTime() = default;
    CJXTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
    explicit CJXTime(RADEVI packed) { SetRADEVI(packed); }

    static CJXTime Now();
    static CJXTime FromQDateTime(const QDateTime& value);
    QDateTime ToQDateTime() const;

    // Current local time into this object.
    void FillCurrentTime();
    void Empty() { *this = CJXTime(); }
    bool IsEmpty() const;
    // Calendar check: month 1-12, day within the month, hour < 24 ...
    bool IsValid() const;
    void clone(const CJXTime& other) { *this = other; }

    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    int GetMS() const { return m_ms; }
    // Field setters answer kJXErrParam for a value out of its range and keep the old value.
    int SetYear(int year);
    int SetMonth(int month);
    int SetDay(int day);
    int SetHour(int hour);
    int SetMinute(int minute);
    int SetSecond(int second);
    int SetMS(int ms);

    // Seconds since 1970-01-01 00:00 UTC, converting through the local time zone.
    int64_t GetTime() const;
    void SetTime(int64_t secondsSinceEpoch);
    // Milliseconds of the fields counted from 1970-01-01 00:00 (no time zone applied).
    int64_t GetTicks() const;
    void SetTicks(int64_t ticks);
    // First minus second in milliseconds.
    static int64_t GetTimeSpan(const CJXTime& first, const CJXTime& second);
    int64_t GetTimeSpan(const CJXTime& other) const { return GetTimeSpan(*this, other); }
    // Milliseconds of the monotonic tick source (JXGetTickMS), for measuring elapsed time.
    static int64_t GetTimeMS();

    void AddMS(int64_t ms) { SetTicks(GetTicks() + ms); }
    void Sub(int64_t ms) { AddMS(-ms); }
    CJXTime& operator+=(int64_t seconds);
    CJXTime& operator-=(int64_t seconds);

    // -1, 0 or 1 at the given precision (kJXTimeCompare...).
    int Compare(const CJXTime& other, int precision = kJXTimeCompareAll) const;
    bool operator==(const CJXTime& other) const { return Compare(other) == 0; }
    bool operator!=(const CJXTime& other) const { return Compare(other) != 0; }
    bool operator<(const CJXTime& other) const { return Compare(other) < 0; }

    RADEVI GetRADEVI() const;
    void SetRADEVI(RADEVI packed);

    // Long form (true): "2024-03-05 07:08:09"; short form (false) adds milliseconds: "2024-03-05
    // 07:08:09.010".
    QString ToString(bool longForm = true) const;
    int ToString(CJXString& out, bool longForm) const;
    // "2024-03-05T07:08:09" (milliseconds as ".010" when not 0); fixed width, so texts sort like times.
    QString BuildISO8601() const;
    int BuildISO8601(CJXString& out) const;
    // Accepts the extended and the basic form ("2024-03-05T07:08:09", "20240305T070809"), an optional
    // fraction and an optional "Z" or offset, which is ignored (the fields are taken as written).
    // kJXErrFormat leaves the time unchanged.
    int ParseISO8601(const char* text);
    int ParseISO8601(const QString& text);

private:
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    int m_ms = 0;
};

Q_DECLARE_METATYPE(CJXTime)
