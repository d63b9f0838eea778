#pragma once

#include "Plimsa/VMSDelegate.h"

#include <QAbstractItemView>
#include <QTest>

// Clicks the icon a tree's delegate paints on a row under the pointer, at its rectangle in the viewport;
// false when the row shows no such icon.
inline bool ClickRowIcon(QAbstractItemView* tree, const QModelIndex& row, int action)
{
    tree->scrollTo(row);
    const QRect rect = tree->visualRect(row);
    QTest::mouseMove(tree->viewport(), rect.center());
    auto* delegate = qobject_cast<VMSDelegate*>(tree->itemDelegate());
    if (!delegate)
        return false;
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = rect;
    option.state |= QStyle::State_MouseOver;
    for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, row)) {
        if (slot.number == action) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
            return true;
        }
    }
    return false;
}

// Clicks the action icon (by its place in the delegate's list) that a table's delegate paints in a cell;
// false when the cell shows no such icon.
inline bool ClickCellAction(QAbstractItemView* table, int row, int column, int listIndex)
{
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    const QModelIndex index = table->model()->index(row, column);
    if (!delegate || !index.isValid())
        return false;
    table->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, index)) {
        if (slot.listIndex == listIndex) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
            return true;
        }
    }
    return false;
}
