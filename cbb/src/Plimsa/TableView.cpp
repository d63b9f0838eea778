#include "Plimsa/TableView.h"

#include "Plimsa/TableHeaderView.h"

#include <QHeaderView>

namespace ZODUD {
TableView::TableView(QWidget* parent)
    : QTableView(parent), m_header(new TableHeaderView(0, Qt::Horizontal, this))
{
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TableView::SetSortableColumns(const std::set<int>& columns, int columnCount, bool sortable)
{
    m_header->setSortableColumns(columns, columnCount, sortable);
    setSortingEnabled(sortable);
}

void TableView::SetCheckable(bool checkable)
{
    m_header->SetCheckable(checkable);
    setColumnHidden(0, !checkable);
}

void TableView::SetHeaderChecked(int state)
{
    m_header->setChecked(state);
}

void TableView::SetColumnWidth(const std::set<int>& widths)
{
    int column = 0;
    for (int width : widths)
        setColumnWidth(column++, width);
}

bool TableView::IsRowSelected(int row) const
{
    return selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
}

void TableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    emit SignalRowSelectionChanged(this, selectionModel() ? selectionModel()->selectedRows().size() : 0);
}
} // namespace ZODUD
