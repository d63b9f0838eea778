/*
 * Shows a Jalaali month as a grid of 42 model items, which a delegate paints from their roles. The
 * year, month and day members are the only state: selecting a date, flipping and clicking each
 * change them and then call FillDays, which rebuilds the items and the bar labels. Gregorian dates
 * are converted on the way in and out, so callers never handle Jalaali numbers through QDate. No
 * signal tells of a change; the selected day has to be asked for.
 */
#include "playback/calendar/JCalendarWnd.h"

#include "playback/calendar/CalendarNavigation.h"
#include "playback/calendar/JalaaliDate.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {
constexpr int kRows = 6;
constexpr int kColumns = 7;
} // namespace

void JCalendarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    painter->save();
    // The one-pixel inset leaves a gap between neighbouring cells, which stands in for the hidden
    // grid.
    const QRect r = option.rect.adjusted(1, 1, -1, -1);
    const bool selected = index.data(JCalendarWnd::kSelectedRole).toBool();
    painter->fillRect(r, selected ? QColor(QStringLiteral("#1d6dc3")) : option.palette.base().color());
    const bool inMonth = index.data(JCalendarWnd::kInMonthRole).toBool();
    painter->setPen(QColor(inMonth ? QStringLiteral("#ffffff") : QStringLiteral("#616161")));
    const int day = index.data(Qt::DisplayRole).toInt();
    if (day > 0)
        painter->drawText(r, Qt::AlignCenter, QString::number(day));
    painter->restore();
}

JCalendarWnd::JCalendarWnd(QWidget* parent) : QWidget(parent)
{
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("jcalendarTable"));
    m_bar = CalendarNavigation::Build(this, m_table);
    m_model = new QStandardItemModel(this);
    m_table->setModel(m_model);
    // The view does not take ownership of a delegate, so the table is made its parent.
    m_table->setItemDelegate(new JCalendarDelegate(m_table));
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // This fills the grid at once, so the model and the navigation labels must already exist.
    SetSelectedDate(QDate::currentDate());
    m_bar.ConnectSteps(this, [this](int monthStep, int yearStep) { Flip(monthStep, yearStep); });
    connect(m_table, &QTableView::clicked, this, &JCalendarWnd::OnClicked);
}

QDate JCalendarWnd::GetSelectedDate() const
{
    const QVector<int> g = JalaaliDate::JalaaliToGregorian(m_year, m_month, m_day);
    return QDate(g.at(0), g.at(1), g.at(2));
}

void JCalendarWnd::SetSelectedDate(const QDate& date)
{
    const QVector<int> j = JalaaliDate::GregorianToJalaali(date.year(), date.month(), date.day());
    m_year = j.at(0);
    m_month = j.at(1);
    m_day = j.at(2);
    FillDays();
}

// The month always fits: at most 6 leading cells and 31 days make 37 of the 42, and the rest go to
// the next month. Clearing the rows deletes the old items, so item pointers and indexes taken
// earlier are invalid afterwards.
void JCalendarWnd::FillDays()
{
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(kRows);
    m_model->setColumnCount(kColumns);
    const int first = JalaaliDate::FirstWeekColumn(m_year, m_month);
    const int length = JalaaliDate::JalaaliMonthDays(m_year, m_month);
    const int prevYear = m_month == 1 ? m_year - 1 : m_year;
    const int prevMonth = m_month == 1 ? 12 : m_month - 1;
    const int prevLength = JalaaliDate::JalaaliMonthDays(prevYear, prevMonth);
    const int nextYear = m_month == 12 ? m_year + 1 : m_year;
    const int nextMonth = m_month == 12 ? 1 : m_month + 1;
    for (int i = 0; i < kRows * kColumns; ++i) {
        int year = m_year;
        int month = m_month;
        int day = 0;
        bool inMonth = false;
        if (i < first) {
            year = prevYear;
            month = prevMonth;
            // The leading cells end on the previous month's last day: with 31 days there and first
            // at 3, cells 0 to 2 show 29, 30 and 31.
            day = prevLength - first + 1 + i;
        } else if (i < first + length) {
            day = i - first + 1;
            inMonth = true;
        } else {
            year = nextYear;
            month = nextMonth;
            // The trailing cells count from 1 again: with first at 3 and a length of 30, cell 33
            // shows day 1.
            day = i - first - length + 1;
        }
        auto* item = new QStandardItem;
        item->setData(day, Qt::DisplayRole);
        item->setData(year, kYearRole);
        item->setData(month, kMonthRole);
        item->setData(day, kDayRole);
        // The month is tested too, because a grey day of a neighbouring month can have the same
        // number as the selected one.
        item->setData(inMonth && day == m_day, kSelectedRole);
        item->setData(inMonth, kInMonthRole);
        item->setTextAlignment(Qt::AlignCenter);
        m_model->setItem(i / kColumns, i % kColumns, item);
    }
    m_bar.yearLabel->setText(QString::number(m_year));
    m_bar.monthLabel->setText(QString::number(m_month));
    update();
}

void JCalendarWnd::Flip(int monthStep, int yearStep)
{
    CalendarNavigation::Step(&m_year, &m_month, monthStep, yearStep);
    // A day the new month lacks is cut to its last: day 31 of month 6 becomes day 30 in month 7,
    // and flipping back leaves it at 30.
    m_day = qMin(m_day, JalaaliDate::JalaaliMonthDays(m_year, m_month));
    FillDays();
}

void JCalendarWnd::OnClicked(const QModelIndex& index)
{
    QStandardItem* item = m_model->itemFromIndex(index);
    if (!item)
        return;
    // The values are copied out first, since FillDays deletes the item. They carry the cell's own
    // year and month, so clicking a grey day moves the calendar to that neighbouring month.
    const int year = item->data(kYearRole).toInt();
    const int month = item->data(kMonthRole).toInt();
    const int day = item->data(kDayRole).toInt();
    if (year < 1 || month < 1 || day < 1)
        return;
    m_year = year;
    m_month = month;
    m_day = day;
    FillDays();
}
