#pragma once

#include "playback/calendar/CalendarNavigation.h"

#include <QDate>
#include <QWidget>

class QLabel;
class QPushButton;
namespace ZODUD {
class CalendarCtrl;
}

// The finder's Gregorian month calendar: the searched day, and marks on the days of the shown month that
// have recordings. It tells when a day is clicked and when the shown month changes.
class CalendarWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWnd(QWidget* parent = nullptr);

    QDate GetSelectedDate() const;
    void SetSelectedDate(const QDate& date);
    void SetSelectedDate(int year, int month, int day) { SetSelectedDate(QDate(year, month, day)); }
    // Marks the days of that month whose bit is set (bit 0 day 1).
    void SetRecordDays(int year, int month, uint mask);
    void ClearRecordDays();
    // The mask, its month or its year alone, repainted; or all three without a repaint.
    void SetMask(uint mask);
    void SetMaskMonth(int month);
    void SetMaskYear(int year);
    void SetMaskParams(uint mask, int year, int month);
    void EnableRecordDays(bool on);
    int ShownYear() const;
    int ShownMonth() const;
    ZODUD::CalendarCtrl* MonthControl() const { return m_control; }
    QPushButton* PrevMonthButton() const { return m_bar.prevMonth; }
    QPushButton* NextMonthButton() const { return m_bar.nextMonth; }
    QPushButton* PrevYearButton() const { return m_bar.prevYear; }
    QPushButton* NextYearButton() const { return m_bar.nextYear; }

signals:
    void SignalSelectDateChanged(QDate d);
    void SignalFlipingCalendar(int year, int month);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // month or year steps (+1 / -1) from what the labels show.
    void Flip(int monthStep, int yearStep);
    void ShowPage(int year, int month);
    void OnClicked(const QDate& date);

    int m_year = 0;
    int m_day = 0;
    int m_month = 0;
    CalendarNavigation m_bar;
    ZODUD::CalendarCtrl* m_control;
};
