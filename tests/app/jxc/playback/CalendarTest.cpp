#include "playback/calendar/CalendarWnd.h"
#include "playback/calendar/JCalendarWnd.h"
#include "playback/calendar/JalaaliDate.h"

#include "Plimsa/CalendarCtrl.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace JalaaliDate;

TEST(JalaaliDateTest, ConversionsBothWays)
{
    struct Case
    {
        int gy, gm, gd, jy, jm, jd;
    };
    const Case cases[] = {{2024, 3, 20, 1403, 1, 1},
                          {2023, 3, 21, 1402, 1, 1},
                          {2025, 3, 21, 1404, 1, 1},
                          {2000, 1, 1, 1378, 10, 11},
                          {2026, 12, 12, 1405, 9, 21}};
    for (const Case& c : cases) {
        EXPECT_EQ(GregorianToJalaali(c.gy, c.gm, c.gd), (QVector<int>{c.jy, c.jm, c.jd}))
            << c.gy << "-" << c.gm;
        EXPECT_EQ(JalaaliToGregorian(c.jy, c.jm, c.jd), (QVector<int>{c.gy, c.gm, c.gd}))
            << c.jy << "-" << c.jm;
    }
    // every day of two years round trips
    for (QDate day(2023, 1, 1); day < QDate(2025, 1, 1); day = day.addDays(1)) {
        const QVector<int> j = GregorianToJalaali(day.year(), day.month(), day.day());
        ASSERT_EQ(JalaaliToGregorian(j[0], j[1], j[2]), (QVector<int>{day.year(), day.month(), day.day()}))
            << day.toString(Qt::ISODate).toStdString();
    }
}

TEST(JalaaliDateTest, MonthLengthsLeapYearsAndFirstColumns)
{
    EXPECT_EQ(JalaaliMonthDays(1403, 12), 30);
    EXPECT_EQ(JalaaliMonthDays(1402, 12), 29);
    EXPECT_EQ(JalaaliMonthDays(1402, 13), -1);
    EXPECT_EQ(GregorianMonthDays(2024, 2), 29);
    EXPECT_EQ(GregorianMonthDays(1900, 2), 28);
    EXPECT_EQ(GregorianMonthDays(2000, 2), 29);
    EXPECT_FALSE(IsJalaaliLeap(-3));
    EXPECT_EQ(FirstWeekColumn(1403, 1), 4);
    EXPECT_EQ(FirstWeekColumn(1402, 1), 3);
    EXPECT_EQ(FirstWeekColumn(1402, 7), 0);
    EXPECT_EQ(FirstWeekColumn(1404, 1), 6);
}

TEST(JCalendarWndTest, NavigationClampsTheDayAndGreyDaysTurnTheMonth)
{
    JCalendarWnd calendar;
    // 1403-06-31, then next month: Mehr has 30 days
    calendar.SetSelectedDate(QDate(2024, 9, 21));
    ASSERT_EQ(calendar.Month(), 6);
    ASSERT_EQ(calendar.Day(), 31);
    calendar.NextMonthButton()->click();
    EXPECT_EQ(calendar.Month(), 7);
    EXPECT_EQ(calendar.Day(), 30);
    calendar.SetSelectedDate(QDate(2024, 3, 20)); // 1403-01-01
    // the first cell (column 0) is a greyed day of Esfand 1402
    const QModelIndex first = calendar.Model()->index(0, 0);
    EXPECT_FALSE(first.data(JCalendarWnd::kInMonthRole).toBool());
    const QModelIndex firstDay = calendar.Model()->index(0, 4);
    EXPECT_EQ(firstDay.data(Qt::DisplayRole).toInt(), 1);
    EXPECT_TRUE(firstDay.data(JCalendarWnd::kSelectedRole).toBool());
    emit calendar.Table()->clicked(first);
    EXPECT_EQ(calendar.Year(), 1402);
    EXPECT_EQ(calendar.Month(), 12);
    EXPECT_EQ(calendar.Day(), 26);
    EXPECT_EQ(calendar.GetSelectedDate(), QDate(2024, 3, 16));
    calendar.PrevMonthButton()->click();
    EXPECT_EQ(calendar.Month(), 11);
}

TEST(CalendarWndTest, MonthStepsTurnTheYearAndMarksFollowTheMask)
{
    CalendarWnd calendar;
    calendar.SetSelectedDate(QDate(2026, 1, 15));
    QSignalSpy flips(&calendar, &CalendarWnd::SignalFlipingCalendar);
    calendar.PrevMonthButton()->click();
    ASSERT_EQ(flips.size(), 1);
    // December of the year before, not of the same year
    EXPECT_EQ(flips.first().at(0).toInt(), 2025);
    EXPECT_EQ(flips.first().at(1).toInt(), 12);
    calendar.NextMonthButton()->click();
    calendar.NextMonthButton()->click();
    EXPECT_EQ(calendar.ShownYear(), 2026);
    EXPECT_EQ(calendar.ShownMonth(), 2);
    calendar.SetRecordDays(2026, 2, (1u << 2) | (1u << 4));
    EXPECT_TRUE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 3)));
    EXPECT_TRUE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 5)));
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 4)));
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 3, 3)));
    calendar.EnableRecordDays(false);
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 3)));
    calendar.EnableRecordDays(true);
    calendar.ClearRecordDays();
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 3)));
}
