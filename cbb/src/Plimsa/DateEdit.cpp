/*
 * Date field whose popup calendar can show chosen days in bold. Turning a calendar page stores its
 * year and month and, while validating is on, hands them to the validator. SetValidateMask draws
 * into the month stored last, so a mask has to belong to that month.
 */
#include "Plimsa/DateEdit.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace ZODUD {

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    connect(calendarWidget(), &QCalendarWidget::currentPageChanged, this, &DateEdit::OnCalendarPageChanged);
}

void DateEdit::SetSelectionMode(int mode)
{
    m_selectionMode = mode == kSelectNothing ? kSelectNothing : kSelectDay;
    calendarWidget()->setSelectionMode(m_selectionMode == kSelectDay ? QCalendarWidget::SingleSelection
                                                                     : QCalendarWidget::NoSelection);
}

void DateEdit::OnCalendarPageChanged(int year, int month)
{
    m_year = year;
    m_month = month;
    if (m_validating && m_validator)
        m_validator(year, month);
}

void DateEdit::SetValidateMask(uint32_t mask)
{
    m_mask = mask;
    QCalendarWidget* calendar = calendarWidget();
    // the marks of every other month go too: they were asked for something else
    calendar->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first(m_year, m_month, 1);
    for (int day = 1; first.isValid() && day <= first.daysInMonth(); ++day) {
        // Bit 0 stands for day 1: mask 5 marks days 1 and 3. Bits beyond the month's last day are
        // not looked at.
        if (mask & (1u << (day - 1))) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            calendar->setDateTextFormat(first.addDays(day - 1), bold);
        }
    }
}

} // namespace ZODUD
