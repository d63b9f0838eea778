/*
 * Carries check states through an item tree in both directions, by recursion downwards and by a
 * climb through the parents upwards. Setting a state can emit the model's dataChanged, so a slot
 * on that signal must block it before calling in here.
 */
#include "lpr/trees/LprTreeChecks.h"

#include <QStandardItem>

namespace LprTreeChecks {

void PushDown(QStandardItem* item, Qt::CheckState state)
{
    if (!item)
        return;
    for (int row = 0; row < item->rowCount(); ++row)
        PushDown(item->child(row), state);
    if (item->isCheckable())
        item->setCheckState(state);
}

Qt::CheckState Derived(const QStandardItem* parent)
{
    // One checked and one unchecked child give partly checked; a parent without children gives
    // unchecked.
    bool checked = false;
    bool unchecked = false;
    for (int row = 0; row < parent->rowCount(); ++row) {
        switch (parent->child(row)->checkState()) {
        case Qt::PartiallyChecked:
            return Qt::PartiallyChecked;
        case Qt::Checked:
            checked = true;
            break;
        default:
            unchecked = true;
            break;
        }
    }
    if (checked && unchecked)
        return Qt::PartiallyChecked;
    return checked ? Qt::Checked : Qt::Unchecked;
}

void PullUp(QStandardItem* item)
{
    // Works upwards from the nearest parent, since each level is derived from the states just set
    // below it.
    for (QStandardItem* parent = item ? item->parent() : nullptr; parent; parent = parent->parent())
        parent->setCheckState(Derived(parent));
}

} // namespace LprTreeChecks
