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

namespace CellPaging {
// Keyboard selection: the page position (0-based) that an arrow key moves to from `from`, by the cells'
// grid rectangles: left and right go to the previous and next cell in page order, up and down to the
// nearest cell whose rectangle lies wholly above or below. -1 when there is none in that direction.
enum class ArrowKey { Left, Right, Up, Down };
int NeighbourCell(const std::vector<CellRect>& rects, int from, ArrowKey key);
} // namespace CellPaging
