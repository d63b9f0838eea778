/*
 * Dresses one table view: it gets a model, a delegate and a check-box header, and the fixed look
 * of the file lists. A click on the header box is passed to the model; FileTableHeaderState serves
 * the opposite way, working out the box's state from the ticked rows.
 */
#include "cell/playback/FileTableSetup.h"

#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QTableView>

namespace {
constexpr int kRowHeight = 20;
}

FileTable SetUpFileTable(QWidget* dialog, QTableView* view, VMSTableDataModel* model, int columnCount,
                         const QVector<int>& widths)
{
    FileTable table;
    table.header = new ZODUD::TableHeaderView(0, Qt::Horizontal, view);
    table.delegate = new VMSTableDelegate(view, dialog);
    view->setModel(model);
    view->setItemDelegate(table.delegate);
    view->setHorizontalHeader(table.header);
    table.header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table.header->setSortableColumns({}, columnCount, true);
    table.header->setVisible(true);
    table.header->setStretchLastSection(true);
    // Needs section 0 to exist, so the view must already have its model, and that model at least
    // one column.
    table.header->setSectionResizeMode(0, QHeaderView::Fixed);
    view->setShowGrid(false);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view->setAlternatingRowColors(true);
    for (int column = 0; column < widths.size(); ++column)
        view->setColumnWidth(column, widths[column]);
    QObject::connect(table.header, &ZODUD::TableHeaderView::checkStausChange, model,
                     &VMSDataModel::SetAllItemCheckState);
    return table;
}

int FileTableHeaderState(int checkedRows, int rows)
{
    // Tested first, so 0 of 0 rows gives 2, while 3 of 5 gives 1 and 0 of 5 gives 0.
    if (checkedRows == rows)
        return 2;
    return checkedRows > 0 ? 1 : 0;
}
