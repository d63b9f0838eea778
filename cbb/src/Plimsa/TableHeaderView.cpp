#include "Plimsa/TableHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ZODUD {
namespace {
constexpr int kBoxSize = 14;
}

TableHeaderView::TableHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_column(checkColumn)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(true);
}

int TableHeaderView::StateFor(int checkedRows, int rows)
{
    if (checkedRows <= 0 || rows <= 0)
        return 0;
    return checkedRows >= rows ? 2 : 1;
}

void TableHeaderView::setSortableColumns(const std::set<int>& columns, int columnCount, bool allButListed)
{
    m_listed = columns;
    m_columnCount = columnCount;
    m_allButListed = allButListed;
    setSortIndicatorShown(true);
}

bool TableHeaderView::IsSortable(int column) const
{
    // Without a set every column sorts.
    if (m_columnCount < 0)
        return column >= 0;
    if (column < 0 || column >= m_columnCount)
        return false;
    return (m_listed.count(column) > 0) != m_allButListed;
}

void TableHeaderView::setChecked(int state)
{
    const int bounded = qBound(0, state, 2);
    if (bounded == m_state)
        return;
    m_state = bounded;
    viewport()->update();
}

void TableHeaderView::SetCheckable(bool checkable)
{
    m_checkable = checkable;
    viewport()->update();
}

QRect TableHeaderView::CheckBoxRect() const
{
    const int x = sectionViewportPosition(m_column);
    const int width = sectionSize(m_column);
    return QRect(x + (width - kBoxSize) / 2, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
}

void TableHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != m_column || !m_checkable)
        return;
    QStyleOptionButton box;
    box.rect = QRect(rect.left() + (rect.width() - kBoxSize) / 2, rect.top() + (rect.height() - kBoxSize) / 2,
                     kBoxSize, kBoxSize);
    box.state = QStyle::State_Enabled;
    box.state |=
        m_state == 2 ? QStyle::State_On : (m_state == 1 ? QStyle::State_NoChange : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void TableHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (m_checkable && logicalIndexAt(event->pos()) == m_column && event->button() == Qt::LeftButton) {
        // A partly checked box checks all.
        const bool check = m_state != 2;
        setChecked(check ? 2 : 0);
        emit checkStausChange(check);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void TableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int column = logicalIndexAt(event->pos());
    if (IsSortable(column) || !sectionsClickable()) {
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    // The click ends without turning the sort indicator, so the rows keep their order.
    setSectionsClickable(false);
    QHeaderView::mouseReleaseEvent(event);
    setSectionsClickable(true);
}
} // namespace ZODUD
