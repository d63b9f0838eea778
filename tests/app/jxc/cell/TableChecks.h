#pragma once

#include "Plimsa/VMSDelegate.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

// Clicks the check box that the table delegate paints in column 0 of the row, as an operator does.
inline void ClickRowCheck(QTableView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      VMSDelegate::CheckRect(view->visualRect(index)).center());
}
