/*
 * Converts dates between the Gregorian and Jalaali calendars by way of a day count, and gives
 * month lengths and the weekday column of a month's first day. Both directions peel whole leap
 * cycles off the count, then years, then months. The free functions at the end wrap this for
 * callers with a SYSTEM_TIME.
 */
#include "playback/calendar/JalaaliDate.h"

namespace JalaaliDate {
namespace {
constexpr int kGregorianDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
} // namespace

bool IsGregorianLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GregorianMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return -1;
    return month == 2 && IsGregorianLeap(year) ? 29 : kGregorianDays[month - 1];
}

// Eight of every 33 years are leap: 1403 % 33 is 17, so 1403 has 366 days.
bool IsJalaaliLeap(int year)
{
    if (year < 0)
        return false;
    switch (year % 33) {
    case 1:
    case 5:
    case 9:
    case 13:
    case 17:
    case 22:
    case 26:
    case 30:
        return true;
    default:
        return false;
    }
}

int JalaaliMonthDays(int year, int month)
{
    if (month >= 1 && month <= 6)
        return 31;
    if (month >= 7 && month <= 11)
        return 30;
    if (month == 12)
        return IsJalaaliLeap(year) ? 30 : 29;
    return -1;
}

QVector<int> GregorianToJalaali(int gy, int gm, int gd)
{
    // Counts the days since the start of 1600, with leap days up to the year before gy. For 20
    // March 2024 the count after the offset of 80 is 154863: 12 cycles of 12053 days and 7 groups
    // of 1461 leave 0, which gives 1403/1/1.
    int n = 365 * (gy - 1600) + (gy - 1201) / 400 + (gy - 1597) / 4 - (gy - 1501) / 100;
    for (int i = 1; i < gm; ++i)
        n += GregorianMonthDays(gy, i);
    n += gd - 80;
    const int p = n / 12053;
    n %= 12053;
    int jy = 979 + 33 * p + 4 * (n / 1461);
    n %= 1461;
    // The first year of each group of four is the long one, with 366 days.
    if (n >= 366) {
        jy += (n - 1) / 365;
        n = (n - 1) % 365;
    }
    int jm = 1;
    while (jm <= 11 && n >= JalaaliMonthDays(jy, jm)) {
        n -= JalaaliMonthDays(jy, jm);
        ++jm;
    }
    return {jy, jm, n + 1};
}

QVector<int> JalaaliToGregorian(int jy, int jm, int jd)
{
    const int y = jy - 979;
    int n = 365 * y + 8 * (y / 33) + ((y % 33) + 3) / 4;
    for (int i = 1; i < jm; ++i)
        n += JalaaliMonthDays(jy, i);
    n += jd + 78;
    int gy = 1600 + 400 * (n / 146097);
    n %= 146097;
    // Only the first century of a 400-year cycle has 36525 days. The others start with a common
    // year, so a day is added back to fit the four-year step below.
    if (n >= 36525) {
        n -= 1;
        gy += 100 * (n / 36524);
        n %= 36524;
        if (n >= 365)
            n += 1;
    }
    gy += 4 * (n / 1461);
    n %= 1461;
    if (n >= 366) {
        n -= 1;
        gy += n / 365;
        n %= 365;
    }
    int gm = 1;
    while (gm <= 12 && n >= GregorianMonthDays(gy, gm)) {
        n -= GregorianMonthDays(gy, gm);
        ++gm;
    }
    return {gy, gm, n + 1};
}

int FirstWeekColumn(int year, int month)
{
    long long s = 0;
    for (int i = 1; i < year; ++i)
        s += IsJalaaliLeap(i) ? 366 : 365;
    for (int j = 1; j < month; ++j)
        s += JalaaliMonthDays(year, j);
    // The 5 is the column of day 1/1/1. For 1403/1 the sum leaves 6 modulo 7, and 6 + 5 gives
    // column 4, a Wednesday when Saturday is 0.
    return int((s + 5) % 7);
}
} // namespace JalaaliDate

// Converts in place; a null date or unknown direction returns -1 with nothing changed.
int dateconvert(SYSTEM_TIME* date, int direction)
{
    if (!date || (direction != kToJalaali && direction != kToGregorian))
        return -1;
    const QVector<int> converted =
        direction == kToJalaali ? JalaaliDate::GregorianToJalaali(date->wYear, date->wMonth, date->wDay)
                                : JalaaliDate::JalaaliToGregorian(date->wYear, date->wMonth, date->wDay);
    date->wYear = converted[0];
    date->wMonth = converted[1];
    date->wDay = converted[2];
    return 0;
}

int getdayofmonth_farsi(int year, int month)
{
    return JalaaliDate::JalaaliMonthDays(year, month);
}
