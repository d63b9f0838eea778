#pragma once

#include <Qt>

class QStandardItem;

// Check states of a check tree: a parent's state given to every descendant, and a parent derived from its
// children (partly checked when they differ or one is partly checked).
namespace LprTreeChecks {

void PushDown(QStandardItem* item, Qt::CheckState state);
// Derives the parents of item from their children, up to a top-level item.
void PullUp(QStandardItem* item);
Qt::CheckState Derived(const QStandardItem* parent);

} // namespace LprTreeChecks
