#include "cell/panel/CellPaging.h"

#include <cmath>
#include <cstdlib>

namespace CellPaging {

int PageCount(int cellsInUse, int perPage)
{
    if (perPage <= 0)
        return 1;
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

namespace CellPaging {

int NeighbourCell(const std::vector<CellRect>& rects, int from, ArrowKey key)
{
    const int count = static_cast<int>(rects.size());
    if (from < 0 || from >= count)
        return -1;
    if (key == ArrowKey::Left)
        return from > 0 ? from - 1 : -1;
    if (key == ArrowKey::Right)
        return from + 1 < count ? from + 1 : -1;
    const CellRect& here = rects[static_cast<size_t>(from)];
    // centres in half grid units, so that odd spans stay whole numbers
    const int hereX = 2 * here.x + here.width;
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const CellRect& other = rects[static_cast<size_t>(i)];
        const bool inDirection =
            key == ArrowKey::Up ? other.y + other.height <= here.y : other.y >= here.y + here.height;
        if (i == from || !inDirection)
            continue;
        const int rows =
            key == ArrowKey::Up ? here.y - (other.y + other.height) : other.y - (here.y + here.height);
        const int distance = 1000 * rows + std::abs(2 * other.x + other.width - hereX);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace CellPaging
