#pragma once

#include "Plimsa/VMSDelegate.h"

class QObject;
class QTableView;

// The delegate of a cloud table: the table's own (a new one, owned by owner, when it has none), bound to
// the table and drawing the row actions that actions answers.
VMSDelegate* CloudRowDelegate(QTableView* table, QObject* owner, VMSDelegate::ActionRepo actions);
