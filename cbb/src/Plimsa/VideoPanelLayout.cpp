/*
 * Offers the split layouts of SplitLayoutTable as shared constant objects found by id, and copies
 * a layout's grid and cells from and to a stored record. Predefined layouts are only read, while
 * CopyFrom and CopyTo work on the caller's objects.
 */
#include "Plimsa/VideoPanelLayout.h"

#include "Dovrel/IVMSDataPanelLayout.h"

#include <map>
#include <utility>
#include <vector>

namespace ZODUD {

namespace {
// One named copy of each split layout, made once from the table and never changed.
const std::map<int, VideoPanelLayout>& PredefinedLayouts()
{
    // A local static is built on first use, and the language makes that happen once even with
    // several threads. The map never changes afterwards, so pointers to its elements stay valid.
    static const std::map<int, VideoPanelLayout> layouts = [] {
        std::map<int, VideoPanelLayout> made;
        for (const auto& entry : SplitLayoutTable())
            made.emplace(entry.first, VideoPanelLayout(entry.second));
        return made;
    }();
    return layouts;
}
} // namespace

const VideoPanelLayout* VideoPanelLayout::GetPredefinedLayout(uint32_t id)
{
    const auto& layouts = PredefinedLayouts();
    // An unknown id gives null, which is also how IsValidDefaultLayoutId decides.
    const auto found = layouts.find(static_cast<int>(id));
    return found == layouts.end() ? nullptr : &found->second;
}

bool VideoPanelLayout::IsValidDefaultLayoutId(uint32_t id)
{
    return GetPredefinedLayout(id) != nullptr;
}

void VideoPanelLayout::CopyFrom(const IVMSDataPanelLayout* record)
{
    if (!record)
        return;
    std::vector<CellRect> rects;
    rects.reserve(record->GetLayout().size());
    for (const PanelGridRect& cell : record->GetLayout())
        rects.push_back({cell.x, cell.y, cell.width, cell.height});
    // Assigns the base part alone; the flag for system layouts lies outside it and is set
    // separately.
    static_cast<SplitLayout&>(*this) = SplitLayout(static_cast<int>(record->GetID()), record->GetWidth(),
                                                   record->GetHeight(), std::move(rects));
    SetSysLayout(false);
}

void VideoPanelLayout::CopyTo(IVMSDataPanelLayout* record) const
{
    if (!record)
        return;
    std::vector<PanelGridRect> cells;
    cells.reserve(GetCellRects().size());
    for (const CellRect& rect : GetCellRects())
        cells.push_back({rect.x, rect.y, rect.width, rect.height});
    // The record's id is not written, so it keeps its own.
    record->SetWidth(GetColumns());
    record->SetHeight(GetRows());
    record->SetLayout(cells);
}

} // namespace ZODUD
