#pragma once

class QTableView;

// The look of the client's list tables: no row numbers, rows of one height, no grid, sortable, one whole
// row selected at a time and nothing edited in place.
namespace TableLook {
void ApplyList(QTableView* table, int rowHeight);
} // namespace TableLook
