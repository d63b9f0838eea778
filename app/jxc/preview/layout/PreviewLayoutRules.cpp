/*
 * Decides from an id or a record whether a layout fits the page, builds the layout to apply and
 * finds its picker button. WindowCount is the base for the predefined ids: both the cap check and
 * IsOffered read a count of 0 as an id that is not offered.
 */
#include "preview/layout/PreviewLayoutRules.h"

#include "Dovrel/IVMSDataPanelLayout.h"

#include <array>

namespace PreviewLayoutRules {
namespace {
// The order matters, because ButtonIndex returns the position in this table: id 9 is button 5.
constexpr std::array<int, kStandardButtons> kStandardCounts = {1,  4,  5,  6,  8,  9,   13, 16,
                                                               20, 25, 32, 36, 64, 128, 256};
// Windows of 1000 ... 1009.
constexpr std::array<int, 10> kSpecialCounts = {3, 4, 5, 6, 2, 3, 6, 6, 8, 11};
} // namespace

int WindowCount(uint32_t id)
{
    for (int count : kStandardCounts) {
        if (static_cast<uint32_t>(count) == id)
            return count;
    }
    // The table is indexed from 1000: id 1003 has 6 windows and id 1009 has 11.
    if (id >= kCorridorFirst && id <= kSpecialLast)
        return kSpecialCounts[id - kCorridorFirst];
    return 0;
}

Verdict CheckPredefined(uint32_t id, int cap)
{
    const int count = WindowCount(id);
    if (count == 0)
        return Verdict::Unknown;
    // The cap is tested before the layout is looked up, so id 256 with a cap of 128 is OverCap,
    // not Unknown.
    if (count > cap)
        return Verdict::OverCap;
    return GetSplitLayout(static_cast<int>(id)) ? Verdict::Accepted : Verdict::Unknown;
}

Verdict CheckCustomized(const IVMSDataPanelLayout* layout, int cap)
{
    if (!layout || !layout->IsValid() || layout->GetSplit() == 0)
        return Verdict::Unknown;
    return layout->GetSplit() > cap ? Verdict::OverCap : Verdict::Accepted;
}

ZODUD::VideoPanelLayout FromRecord(const IVMSDataPanelLayout* layout)
{
    ZODUD::VideoPanelLayout made;
    made.CopyFrom(layout);
    return made;
}

ZODUD::VideoPanelLayout MakePanelLayout(uint32_t id, bool predefined, const IVMSDataPanelLayout* record)
{
    if (!predefined) {
        ZODUD::VideoPanelLayout made = FromRecord(record);
        made.SetSysLayout(false);
        return made;
    }
    // An id the panel does not have falls back to 16, so a stored id that is no longer valid still
    // gives a layout.
    const ZODUD::VideoPanelLayout* layout = ZODUD::VideoPanelLayout::GetPredefinedLayout(
        ZODUD::VideoPanelLayout::IsValidDefaultLayoutId(id) ? id : kDefaultLayoutId);
    return layout ? *layout : ZODUD::VideoPanelLayout();
}

bool IsOffered(uint32_t id, int limit)
{
    const int count = WindowCount(id);
    return count > 0 && count <= limit;
}

int ButtonIndex(uint32_t id)
{
    // Positions restart in each group: 1000 and 1004 both give 0, so the caller must know which
    // group it is addressing.
    if (id >= kCorridorFirst && id < kPanoramicFirst)
        return static_cast<int>(id - kCorridorFirst);
    if (id >= kPanoramicFirst && id <= kSpecialLast)
        return static_cast<int>(id - kPanoramicFirst);
    for (int i = 0; i < kStandardButtons; ++i) {
        if (static_cast<uint32_t>(kStandardCounts[static_cast<size_t>(i)]) == id)
            return i;
    }
    return -1;
}

} // namespace PreviewLayoutRules
