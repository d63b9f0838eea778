/*
 * Works out page counts, page layouts and flip positions from plain numbers, with pages counted
 * from 1 and cells from 0.
 */
#include "cell/panel/CellPaging.h"

#include <cmath>
#include <cstdlib>

namespace CellPaging {

int PageCount(int cellsInUse, int perPage)
{
    if (perPage <= 0)
        return 1;
    // 17 cells at 8 a page need 3 pages; no cells still give 1.
    return qMax(1, static_cast<int>(std::ceil(static_cast<double>(cellsInUse) / perPage)));
}

PagePlan PlanPage(const SplitLayout& base, int cellsInUse, int page)
{
    const int perPage = base.GetCellCount();
    PagePlan plan;
    plan.first = perPage * (page - 1);
    plan.layout = base;
    const int remaining = cellsInUse - plan.first;
    if (remaining < perPage) {
        const SplitLayout* smaller = GetSplitLayoutForCount(remaining);
        // With 16 cells a page the limit is 9: a layout of 8 is taken, one of 9 is not.
        if (smaller && smaller->GetCellCount() < perPage / 2 + 1)
            plan.layout = *smaller;
    }
    return plan;
}

std::pair<int, int> FlipPosition(int selectedIndex, int currentPage, int pageCount, int basePerPage,
                                 int pagePerPage)
{
    if (selectedIndex < 0)
        return {1, 1};
    // Cell 5 on page 2 of 4-cell pages is at position 2.
    const int position = selectedIndex - (currentPage - 1) * basePerPage + 1;
    const int total = selectedIndex < (pageCount - 1) * basePerPage ? basePerPage : pagePerPage;
    return {position, total};
}

bool FlipControlsWanted(int x, int width, int pageCellCount)
{
    const int quarter = width / 4;
    return x > 0 && (x < quarter || x > width - quarter) && pageCellCount > 1;
}

} // namespace CellPaging
