#pragma once

#include "Plimsa/SplitLayout.h"

#include <cstdint>

class IVMSDataPanelLayout;

namespace ZODUD {

// A panel layout as the pages name it: the split layout of a video panel with its id, its system flag
// (predefined or customised) and its bases (the grid's columns and rows). The predefined layouts are the
// split layout table; a customised one is copied from and to a saved panel layout record.
class VideoPanelLayout : public SplitLayout
{
public:
    VideoPanelLayout() = default;
    explicit VideoPanelLayout(const SplitLayout& split) : SplitLayout(split) {}

    // The predefined layout with this id (a standard window count, or a corridor or panoramic id); null
    // when the id names none. The layouts live as long as the program.
    static const VideoPanelLayout* GetPredefinedLayout(uint32_t id);
    static bool IsValidDefaultLayoutId(uint32_t id);

    uint32_t GetLayoutID() const { return static_cast<uint32_t>(GetId()); }
    void SetLayoutId(uint32_t id) { SetId(static_cast<int>(id)); }
    bool IsSysLayout() const { return IsBuiltIn(); }
    void SetSysLayout(bool system) { SetBuiltIn(system); }
    int GetGridCount() const { return GetCellCount(); }
    bool IsValidLayout() const { return IsValid(); }
    // Sets the grid's columns and rows; with rebuild, the windows become its single cells.
    void SetBases(int width, int height, bool rebuild) { SetGrid(width, height, rebuild); }

    // Takes the record's grid, windows and id, as a customised layout. A null record changes nothing.
    void CopyFrom(const IVMSDataPanelLayout* record);
    // Writes the grid and the windows into the record (its name and id stay).
    void CopyTo(IVMSDataPanelLayout* record) const;
};

} // namespace ZODUD
