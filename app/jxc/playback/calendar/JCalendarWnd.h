#pragma once

#include "playback/calendar/CalendarNavigation.h"

#include <QDate>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Paints a day of the Persian calendar: the selected day filled, days of the neighbouring months grey.
class JCalendarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The finder's Persian (Jalaali) month calendar: six weeks from Saturday, the selected day, navigation by
// month and year. The page reads its day as a Gregorian date when it searches.
class JCalendarWnd : public QWidget
{
    Q_OBJECT

public:
    // Roles of a day cell.
    static constexpr int kYearRole = Qt::UserRole + 1;
    static constexpr int kMonthRole = Qt::UserRole + 2;
    static constexpr int kDayRole = Qt::UserRole + 3;
    static constexpr int kSelectedRole = Qt::UserRole + 4;
    static constexpr int kInMonthRole = Qt::UserRole + 5;

    explicit JCalendarWnd(QWidget* parent = nullptr);

    QDate GetSelectedDate() const;
    void SetSelectedDate(const QDate& date);
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    int Day() const { return m_day; }
    QTableView* Table() const { return m_table; }
    QStandardItemModel* Model() const { return m_model; }
    QPushButton* PrevMonthButton() const { return m_bar.prevMonth; }
    QPushButton* NextMonthButton() const { return m_bar.nextMonth; }
    QPushButton* PrevYearButton() const { return m_bar.prevYear; }
    QPushButton* NextYearButton() const { return m_bar.nextYear; }

private:
    void FillDays();
    void Flip(int monthStep, int yearStep);
    void OnClicked(const QModelIndex& index);

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    CalendarNavigation m_bar;
    QTableView* m_table;
    QStandardItemModel* m_model;
};
