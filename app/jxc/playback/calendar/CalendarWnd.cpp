/*
 * Wraps a Gregorian calendar control with the shared navigation bar and passes record-day marks on
 * to it. The shown month is kept in the two bar labels, which are read back as numbers when a
 * button flips the page, so ShowPage sets labels and control together. Clicking a day reports the
 * date, while flipping reports only the new month and leaves the selected day alone.
 */
#include "playback/calendar/CalendarWnd.h"

#include "playback/calendar/CalendarNavigation.h"

#include "Plimsa/CalendarCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

CalendarWnd::CalendarWnd(QWidget* parent) : QWidget(parent)
{
    m_control = new ZODUD::CalendarCtrl;
    m_bar = CalendarNavigation::Build(this, m_control);
    const QDate today = m_control->selectedDate();
    m_bar.yearLabel->setText(QString::number(today.year()));
    m_bar.monthLabel->setText(QString::number(today.month()));
    m_control->EnableMask(true);
    m_bar.ConnectSteps(this, [this](int monthStep, int yearStep) { Flip(monthStep, yearStep); });
    connect(m_control, &QCalendarWidget::clicked, this, &CalendarWnd::OnClicked);
}

QDate CalendarWnd::GetSelectedDate() const
{
    return m_control->selectedDate();
}

void CalendarWnd::SetSelectedDate(const QDate& date)
{
    m_control->setSelectedDate(date);
    // The date is read back because QCalendarWidget keeps the selection within its minimum and
    // maximum, so it can differ from the one passed in.
    const QDate selected = m_control->selectedDate();
    m_year = selected.year();
    m_month = selected.month();
    m_day = selected.day();
    ShowPage(m_year, m_month);
}

void CalendarWnd::SetRecordDays(int year, int month, uint mask)
{
    SetMaskParams(mask, year, month);
    m_control->update();
}

void CalendarWnd::SetMask(uint mask)
{
    m_control->SetMask(mask);
    m_control->update();
}

void CalendarWnd::SetMaskMonth(int month)
{
    m_control->SetMaskMonth(month);
    m_control->update();
}

void CalendarWnd::SetMaskYear(int year)
{
    m_control->SetMaskYear(year);
    m_control->update();
}

void CalendarWnd::SetMaskParams(uint mask, int year, int month)
{
    m_control->SetMaskYear(year);
    m_control->SetMaskMonth(month);
    m_control->SetMask(mask);
}

// All bits are set here, so the clearing rests on the month and not on the mask: year and month -1
// match no page that can be shown.
void CalendarWnd::ClearRecordDays()
{
    SetRecordDays(-1, -1, ~0u);
}

void CalendarWnd::EnableRecordDays(bool on)
{
    m_control->EnableMask(on);
    m_control->update();
    update();
}

int CalendarWnd::ShownYear() const
{
    return m_bar.yearLabel->text().toInt();
}

int CalendarWnd::ShownMonth() const
{
    return m_bar.monthLabel->text().toInt();
}

void CalendarWnd::ShowPage(int year, int month)
{
    m_bar.yearLabel->setText(QString::number(year));
    m_bar.monthLabel->setText(QString::number(month));
    m_control->setCurrentPage(year, month);
}

void CalendarWnd::Flip(int monthStep, int yearStep)
{
    int year = ShownYear();
    int month = ShownMonth();
    m_day = m_control->selectedDate().day();
    // At the first or last year the control allows, the year step is dropped, but the page is
    // still set and the signal still sent.
    if (yearStep < 0 && year == m_control->minimumDate().year())
        yearStep = 0;
    if (yearStep > 0 && year == m_control->maximumDate().year())
        yearStep = 0;
    CalendarNavigation::Step(&year, &month, monthStep, yearStep);
    m_year = year;
    m_month = month;
    // The page is turned before the signal goes out, so a receiver that asks for ShownYear or
    // ShownMonth gets the new month.
    ShowPage(year, month);
    emit SignalFlipingCalendar(year, month);
}

// Clicking a day of a neighbouring month turns the page to that month. Only the date signal is
// sent then, not the flip signal.
void CalendarWnd::OnClicked(const QDate& date)
{
    const QDate selected = m_control->selectedDate();
    m_year = selected.year();
    m_month = selected.month();
    m_day = selected.day();
    ShowPage(m_year, m_month);
    emit SignalSelectDateChanged(selected);
}

// A QWidget subclass does not draw its style sheet background by itself; painting PE_Widget
// through the style does it.
void CalendarWnd::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
