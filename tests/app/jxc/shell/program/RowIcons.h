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
