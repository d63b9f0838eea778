#pragma once

#include <cstddef>

class QTableView;
class QTableWidget;

// The look of the client's list tables: no row numbers, rows of one height, no grid, sortable, one whole
// row selected at a time and nothing edited in place.
namespace TableLook {
void ApplyList(QTableView* table, int rowHeight);
// Columns of a widget table, one a key: headed by the key's translation, left-aligned, at the given widths.
void SetColumns(QTableWidget* table, const char* const* keys, const int* widths, size_t count);
} // namespace TableLook
