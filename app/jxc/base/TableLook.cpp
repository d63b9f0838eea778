/*
 * Gives list tables their common look and sets up the columns of widget tables from parallel
 * arrays. The keys and widths arrays must each hold at least count entries.
 */
#include "base/TableLook.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace TableLook {

void ApplyList(QTableView* table, int rowHeight)
{
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SetColumns(QTableWidget* table, const char* const* keys, const int* widths, size_t count)
{
    // The columns must exist first: setColumnWidth and setHorizontalHeaderLabels work only on
    // columns the table already has.
    table->setColumnCount(static_cast<int>(count));
    QStringList headers;
    for (size_t i = 0; i < count; ++i) {
        headers << QCoreApplication::translate("QObject", keys[i]);
        table->setColumnWidth(static_cast<int>(i), widths[i]);
    }
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace TableLook
