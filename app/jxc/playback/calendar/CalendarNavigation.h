#pragma once

#include <functional>

class QLabel;
class QObject;
class QPushButton;
class QWidget;

// The navigation bar both finder calendars share above their month: previous and next month around the
// month number, previous and next year around the year number; and the month step both follow.
struct CalendarNavigation
{
    QLabel* monthLabel = nullptr;
    QLabel* yearLabel = nullptr;
    QPushButton* prevMonth = nullptr;
    QPushButton* nextMonth = nullptr;
    QPushButton* prevYear = nullptr;
    QPushButton* nextYear = nullptr;

    // Lays the bar and the month area (in a container "calendarWgt") into the calendar.
    static CalendarNavigation Build(QWidget* calendar, QWidget* monthArea);
    // One month or year forward (+1) or back (-1); a month step over the year's end turns the year.
    static void Step(int* year, int* month, int monthStep, int yearStep);
    // The four buttons call flip(monthStep, yearStep) for as long as receiver lives.
    void ConnectSteps(QObject* receiver, const std::function<void(int, int)>& flip) const;
};
