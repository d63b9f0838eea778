/*
 * Checks the Gregorian and Jalaali date arithmetic as pure functions, then drives the Gregorian
 * and Jalaali calendar widgets with simulated mouse clicks. The arithmetic tests compare fixed
 * dates, month lengths and week columns, and convert a run of days there and back. The widget
 * tests set a selected date first, click the navigation buttons or a day cell, and read the
 * resulting year, month and day back from the widget. State carries over from click to click
 * within a test, so the order of the steps matters.
 */
#include "playback/calendar/CalendarWnd.h"
#include "playback/calendar/JCalendarWnd.h"
#include "playback/calendar/JalaaliDate.h"

#include "Plimsa/CalendarCtrl.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace JalaaliDate;

TEST(JalaaliDateTest, ConversionsBothWays)
{
    struct Case
    {
        int gy, gm, gd, jy, jm, jd;
    };
    // The new year falls on 20 March in 2024 but on 21 March in 2023 and 2025. From 1403-01-01 to
    // 1404-01-01 is 366 days, so the third row holds only if 1403 is counted as a leap year.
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
        // An assertion that ends the test, so a broken conversion reports its first bad day and
        // not hundreds of them.
        ASSERT_EQ(JalaaliToGregorian(j[0], j[1], j[2]), (QVector<int>{day.year(), day.month(), day.day()}))
            << day.toString(Qt::ISODate).toStdString();
    }
}

TEST(JalaaliDateTest, MonthLengthsLeapYearsAndFirstColumns)
{
    EXPECT_EQ(JalaaliMonthDays(1403, 12), 30);
    EXPECT_EQ(JalaaliMonthDays(1402, 12), 29);
    // Month 13 does not exist; the answer is -1, not a length.
    EXPECT_EQ(JalaaliMonthDays(1402, 13), -1);
    EXPECT_EQ(GregorianMonthDays(2024, 2), 29);
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 does.
    EXPECT_EQ(GregorianMonthDays(1900, 2), 28);
    EXPECT_EQ(GregorianMonthDays(2000, 2), 29);
    EXPECT_FALSE(IsJalaaliLeap(-3));
    // Columns count from Saturday as 0. 1403-01-01 is Wednesday 20 March 2024, hence 4; 1404-01-01
    // is a Friday, hence the last column, 6.
    EXPECT_EQ(FirstWeekColumn(1403, 1), 4);
    EXPECT_EQ(FirstWeekColumn(1402, 1), 3);
    // Six months of 31 days are 186 days, which is 4 past whole weeks: column 3 plus 4 wraps to 0.
    EXPECT_EQ(FirstWeekColumn(1402, 7), 0);
    EXPECT_EQ(FirstWeekColumn(1404, 1), 6);
}

TEST(JCalendarWndTest, NavigationClampsTheDayAndGreyDaysTurnTheMonth)
{
    JCalendarWnd calendar;
    calendar.resize(216, 200);
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // 1403-06-31, then next month: Mehr has 30 days
    calendar.SetSelectedDate(QDate(2024, 9, 21));
    ASSERT_EQ(calendar.Month(), 6);
    ASSERT_EQ(calendar.Day(), 31);
    QTest::mouseClick(calendar.NextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.Month(), 7);
    EXPECT_EQ(calendar.Day(), 30);
    calendar.SetSelectedDate(QDate(2024, 3, 20)); // 1403-01-01
    // the first cell (column 0) is a greyed day of Esfand 1402
    const QModelIndex first = calendar.Model()->index(0, 0);
    EXPECT_FALSE(first.data(JCalendarWnd::kInMonthRole).toBool());
    // 1403-01-01 sits in column 4, so columns 0 to 3 of the first row belong to the month before.
    const QModelIndex firstDay = calendar.Model()->index(0, 4);
    EXPECT_EQ(firstDay.data(Qt::DisplayRole).toInt(), 1);
    EXPECT_TRUE(firstDay.data(JCalendarWnd::kSelectedRole).toBool());
    // The cell's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the table itself. Esfand 1402 has 29 days, which puts 29 in column 3 and 26 in column 0.
    QTest::mouseClick(calendar.Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      calendar.Table()->visualRect(first).center());
    EXPECT_EQ(calendar.Year(), 1402);
    EXPECT_EQ(calendar.Month(), 12);
    EXPECT_EQ(calendar.Day(), 26);
    EXPECT_EQ(calendar.GetSelectedDate(), QDate(2024, 3, 16));
    QTest::mouseClick(calendar.PrevMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.Month(), 11);
}

TEST(CalendarWndTest, TheNavigationButtonsCarryTheIconFontsArrows)
{
    CalendarWnd gregorian;
    JCalendarWnd persian;
    // The casts give the braced list one element type; two different pointer types would not
    // compile here.
    for (QWidget* calendar : {static_cast<QWidget*>(&gregorian), static_cast<QWidget*>(&persian)}) {
        const struct
        {
            const char* name;
            ushort glyph;
        } buttons[] = {{"btnPrevMonth", 0xF060},
                       {"btnNextMonth", 0xF061},
                       {"btnPrevYear", 0xF060},
                       {"btnNextYear", 0xF061}};
        for (const auto& expected : buttons) {
            auto* button = calendar->findChild<QPushButton*>(QLatin1String(expected.name));
            ASSERT_TRUE(button) << expected.name;
            // These code points lie in Unicode's private use area, so the text alone proves
            // nothing about what is drawn; the font checks below complete it.
            EXPECT_EQ(button->text(), QString(QChar(expected.glyph))) << expected.name;
            EXPECT_EQ(button->font().pointSize(), 10);
            // the font is there: the glyph is an arrow, not a missing-glyph box
            EXPECT_EQ(QFontInfo(button->font()).family(), QStringLiteral("FontAwesome"));
            EXPECT_TRUE(QFontMetrics(button->font()).inFont(QChar(expected.glyph)));
        }
    }
}

TEST(CalendarWndTest, MonthStepsTurnTheYearAndMarksFollowTheMask)
{
    CalendarWnd calendar;
    calendar.SetSelectedDate(QDate(2026, 1, 15));
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    QSignalSpy flips(&calendar, &CalendarWnd::SignalFlipingCalendar);
    QTest::mouseClick(calendar.PrevMonthButton(), Qt::LeftButton);
    // Must hold before the arguments are read, since first() needs a non-empty list.
    ASSERT_EQ(flips.size(), 1);
    // December of the year before, not of the same year
    EXPECT_EQ(flips.first().at(0).toInt(), 2025);
    EXPECT_EQ(flips.first().at(1).toInt(), 12);
    QTest::mouseClick(calendar.NextMonthButton(), Qt::LeftButton);
    QTest::mouseClick(calendar.NextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.ShownYear(), 2026);
    EXPECT_EQ(calendar.ShownMonth(), 2);
    // Bit n of the mask stands for day n + 1: bits 2 and 4 mark 3 and 5 February, and bit 3, left
    // clear, is the 4th.
    calendar.SetRecordDays(2026, 2, (1u << 2) | (1u << 4));
    EXPECT_TRUE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 3)));
    EXPECT_TRUE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 5)));
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 4)));
    // The same day number in another month stays unmarked, as the mask belongs to one year and
    // month.
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 3, 3)));
    calendar.EnableRecordDays(false);
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 3)));
    // Marks are switched on again before clearing, so that the last check tests the clearing and
    // not the switch.
    calendar.EnableRecordDays(true);
    calendar.ClearRecordDays();
    EXPECT_FALSE(calendar.MonthControl()->IsMarked(QDate(2026, 2, 3)));
}
