#pragma once

#include <QVector>

// Gregorian and Jalaali (solar Hijri) calendar arithmetic on ints, for the finder's Persian calendar.
namespace JalaaliDate {
bool IsGregorianLeap(int year);
// -1 for a month outside 1..12.
int GregorianMonthDays(int year, int month);
bool IsJalaaliLeap(int year);
int JalaaliMonthDays(int year, int month);
// {year, month, day}.
QVector<int> GregorianToJalaali(int gy, int gm, int gd);
QVector<int> JalaaliToGregorian(int jy, int jm, int jd);
// The column (0 Saturday ... 6 Friday) of day 1 of a Jalaali month.
int FirstWeekColumn(int year, int month);
} // namespace JalaaliDate

// The platform's calendar calls of the search panels, over the arithmetic above.
struct SYSTEM_TIME
{
    int wYear = 0;
    int wMonth = 0;
    int wDay = 0;
};
constexpr int kToJalaali = 1;
constexpr int kToGregorian = 2;
// Converts year, month and day in place: kToJalaali from the Gregorian calendar, kToGregorian back; -1 for
// another direction or no date.
int dateconvert(SYSTEM_TIME* date, int direction);
// Days of a Jalaali month.
int getdayofmonth_farsi(int year, int month);
