#pragma once

#include <QVector>

class QTableView;
class QWidget;
class VMSTableDataModel;
class VMSTableDelegate;
namespace ZODUD {
class TableHeaderView;
}

// The look both file download dialogs give their tables: no grid, sortable, whole rows selected one at a
// time, the check-box header (column 0 fixed), rows 20 pixels high, alternating colours, the given column
// widths. The header's box ticks or clears every row of the model. The dialog owns the delegate.
struct FileTable
{
    ZODUD::TableHeaderView* header = nullptr;
    VMSTableDelegate* delegate = nullptr;
};
FileTable SetUpFileTable(QWidget* dialog, QTableView* view, VMSTableDataModel* model, int columnCount,
                         const QVector<int>& widths);

// The header box of a file list: ticked when every row is (an empty list included), partly ticked when some
// are, clear when none is (0 clear, 1 partly, 2 ticked).
int FileTableHeaderState(int checkedRows, int rows);
