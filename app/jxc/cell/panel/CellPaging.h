#pragma once

#include "cell/layout/SplitLayout.h"

#include <utility>
#include <vector>

// The arithmetic of a cell panel's pages, apart from the widget.
namespace CellPaging {

constexpr int kMaxCells = 128;

// Pages needed for the cells in use on a layout of perPage cells (at least 1).
int PageCount(int cellsInUse, int perPage);

// What one page shows: the index of its first cell and the layout in force on it. A short last page
// takes the smaller built-in layout of its remaining cells when that layout has fewer than half the base
// layout's cells plus one.
struct PagePlan
{
    int first = 0;
    SplitLayout layout;
};
PagePlan PlanPage(const SplitLayout& base, int cellsInUse, int page);

// The selected cell's position on its page and the page's cell total, as the flip label shows them.
std::pair<int, int> FlipPosition(int selectedIndex, int currentPage, int pageCount, int basePerPage,
                                 int pagePerPage);

// Whether the flip controls show for the mouse at x in a panel of this width: only in the left or right
// quarter, and only when the page holds more than one cell.
bool FlipControlsWanted(int x, int width, int pageCellCount);

} // namespace CellPaging
