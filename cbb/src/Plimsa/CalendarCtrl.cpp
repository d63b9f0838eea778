/*
 * A month calendar without its own navigation bar that draws a small dot under marked days.
 * paintCell lets Qt draw the cell first and then adds the dot when IsMarked finds the date's bit
 * in the mask.
 */
#include "Plimsa/CalendarCtrl.h"

#include <QPainter>

namespace ZODUD {
namespace {
constexpr int kMarkSize = 4;
constexpr int kMarkBottom = 3;
const QColor kMarkColor(0x1A, 0xC4, 0xB6);
} // namespace

CalendarCtrl::CalendarCtrl(QWidget* parent) : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setNavigationBarVisible(false);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
}

bool CalendarCtrl::IsMarked(const QDate& date) const
{
    if (!m_maskOn || date.year() != m_maskYear || date.month() != m_maskMonth)
        return false;
    // Day 1 is bit 0, so the 5th tests bit 4 (0x10). The mask covers one month only; the check
    // above keeps neighbouring months' days in the grid unmarked.
    return (m_mask >> (date.day() - 1)) & 1u;
}

void CalendarCtrl::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    if (!IsMarked(date))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kMarkColor);
    painter->drawEllipse(QRect(rect.center().x() - kMarkSize / 2, rect.bottom() - kMarkBottom - kMarkSize,
                               kMarkSize, kMarkSize));
    painter->restore();
}
} // namespace ZODUD
