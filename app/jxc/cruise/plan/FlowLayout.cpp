/*
 * Places layout items in rows, wrapping by width, with one routine for both measuring and placing.
 * Arrange walks m_items in insertion order; heightForWidth calls it without placing, and
 * setGeometry calls it to move the items. The layout owns the QLayoutItem objects, and both the
 * destructor and clearAll drain them through takeAt.
 */
#include "cruise/plan/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

// Deletes the layout items but not their widgets, which belong to their parent widget; clearAll is
// the call that discards the widgets too.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

// An index out of range gives nullptr, which is what ends the draining loops in the destructor and
// clearAll.
QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

// The widest and the tallest single item set the minimum, since the rest can wrap; sizeHint
// returns the same value.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Widgets go through deleteLater, so a tile whose own signal led to this call survives until
// control is back in the event loop. Hiding them at once keeps them from showing until then.
void FlowLayout::clearAll()
{
    while (QLayoutItem* item = takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        if (QWidget* widget = item->widget())
            widget->hide();
        delete item;
    }
}

// Returns the height needed, margins included. With width 300, margin 20, spacing 10 and items of
// 125x80, two items fill a row (20 to 145, 155 to 280) and a third wraps to y = 20 + 80 + 10 =
// 110, so the result is 110 + 80 + 20 = 210.
int FlowLayout::Arrange(const QRect& rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QSize hint = item->sizeHint();
        int next = x + hint.width() + m_spacing;
        // The trailing spacing does not count towards the fit, and the + 1 is there because
        // QRect::right() is the last column inside. Requiring rowHeight > 0 keeps an item wider
        // than the area on its row instead of leaving an empty row above it.
        if (next - m_spacing > area.right() + 1 && rowHeight > 0) {
            x = area.x();
            y += rowHeight + m_spacing;
            next = x + hint.width() + m_spacing;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = next;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + margins.bottom();
}
