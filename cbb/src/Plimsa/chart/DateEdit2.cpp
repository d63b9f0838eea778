/*
 * Lets the user pick a day, week, month, year or free range with one or two date fields. In the
 * period modes the first field is kept on the first day of the period and the end is worked out
 * from it; the second field counts only in Range mode. Every date change in a field passes through
 * Snap before dateChanged is emitted, and GetDate and text read the result.
 */
#include "Plimsa/DateEdit2.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace ZODUD
{
namespace {
constexpr char kDayFormat[] = "yyyy-MM-dd";

QDate PeriodStart(int mode, const QDate& date)
{
    switch (mode) {
    case DateEdit2::Week:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Thursday moves by 1 - 4 = -3 days
        // to its Monday.
        return date.addDays(1 - date.dayOfWeek());
    case DateEdit2::Month:
        return QDate(date.year(), date.month(), 1);
    case DateEdit2::Year:
        return QDate(date.year(), 1, 1);
    default:
        return date;
    }
}
} // namespace

DateEdit2::DateEdit2(QWidget* parent)
    : QWidget(parent), m_first(new QDateEdit(this)), m_tilde(new QLabel(QStringLiteral("~"), this)),
      m_second(new QDateEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QDateEdit* edit : {m_first, m_second}) {
        edit->setCalendarPopup(true);
        edit->setDate(QDate::currentDate());
        edit->setMinimumDate(QDate(1970, 1, 1));
        edit->setMaximumDate(QDate(2037, 12, 31));
        // When Snap corrects a field, that setDate runs this handler again, so one edit can emit
        // dateChanged more than once.
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            Snap();
            emit dateChanged();
        });
    }
    m_first->setObjectName(QStringLiteral("firstDate"));
    m_second->setObjectName(QStringLiteral("secondDate"));
    layout->addWidget(m_first, 1);
    layout->addWidget(m_tilde);
    layout->addWidget(m_second, 1);
    SetEditMode(Day);
}

void DateEdit2::SetEditMode(int mode)
{
    // Also keeps the index into kFormats below within bounds.
    if (mode < Day || mode > Range)
        return;
    m_mode = mode;
    // Indexed by mode, so the entries must follow the order of the mode values, with one for each.
    static const char* const kFormats[] = {kDayFormat, kDayFormat, "yyyy-MM", "yyyy", kDayFormat};
    m_first->setDisplayFormat(QLatin1String(kFormats[mode]));
    m_second->setDisplayFormat(QLatin1String(kDayFormat));
    m_tilde->setVisible(mode == Range);
    m_second->setVisible(mode == Range);
    Snap();
}

void DateEdit2::Snap()
{
    // The setDate calls below come back here through the dateChanged handler; the flag ends that
    // recursion.
    if (m_snapping)
        return;
    m_snapping = true;
    const QDate start = PeriodStart(m_mode, m_first->date());
    if (start != m_first->date())
        m_first->setDate(start);
    if (m_mode == Range && m_second->date() < m_first->date())
        m_second->setDate(m_first->date());
    m_snapping = false;
}

QDate DateEdit2::GetDate() const
{
    return PeriodStart(m_mode, m_first->date());
}

void DateEdit2::GetDate(const DateEdit2* edit, QDate& start, QDate& end)
{
    // Without an edit, start and end keep whatever the caller put in them.
    if (!edit)
        return;
    start = edit->GetDate();
    switch (edit->m_mode) {
    case Range:
        end = edit->m_second->date();
        break;
    case Week:
        end = start.addDays(6);
        break;
    case Month:
        // As start is the 1st, one month on and one day back is the last day for any month length:
        // 1 April gives 1 May, then 30 April.
        end = start.addMonths(1).addDays(-1);
        break;
    case Year:
        end = start.addYears(1).addDays(-1);
        break;
    default:
        end = start;
        break;
    }
}

void DateEdit2::SetDate(const QDate& date)
{
    m_first->setDate(date);
}

void DateEdit2::SetRange(const QDate& start, const QDate& end)
{
    m_second->setDate(end);
    m_first->setDate(start);
}

QString DateEdit2::text() const
{
    QDate start;
    QDate end;
    GetDate(this, start, end);
    switch (m_mode) {
    case Week:
    case Range:
        return start.toString(QLatin1String(kDayFormat)) + QLatin1Char('~') + end.toString(QLatin1String(kDayFormat));
    default:
        return m_first->text();
    }
}
} // namespace ZODUD
