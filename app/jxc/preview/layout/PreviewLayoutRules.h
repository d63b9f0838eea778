#pragma once

#include "Plimsa/VideoPanelLayout.h"

#include <cstdint>

class IVMSDataPanelLayout;

// Which window layouts the live view applies, apart from the widgets: predefined ids (window counts 1 to
// 256, corridor 1000-1003, panoramic 1004-1009), customised layouts of the server, and the window cap of
// the panel. A layout with more windows than the cap is refused as a whole, never cut down.
namespace PreviewLayoutRules {

// The most windows a live-view page holds (the cell panel's own limit).
constexpr int kWindowCap = 128;
constexpr uint32_t kDefaultLayoutId = 16;
constexpr uint32_t kCorridorFirst = 1000;
constexpr uint32_t kPanoramicFirst = 1004;
constexpr uint32_t kSpecialLast = 1009;
constexpr int kStandardButtons = 15;
constexpr int kMaxCustomized = 8;

// Windows of a predefined layout id the picker offers; 0 for an id it does not offer.
int WindowCount(uint32_t id);

enum class Verdict {
    Accepted, // the layout can be applied
    Unknown,  // no such layout: nothing changes
    OverCap,  // more windows than the page holds: refused with a notice
};
// A predefined id chosen in the picker.
Verdict CheckPredefined(uint32_t id, int cap = kWindowCap);
// A customised layout record (null: Unknown).
Verdict CheckCustomized(const IVMSDataPanelLayout* layout, int cap = kWindowCap);

// The layout a view's id stands for. Customised: the record's windows (id = record id, not built-in), an
// empty layout without a record. Predefined: the layout of that id when the panel has it, else 16.
ZODUD::VideoPanelLayout FromRecord(const IVMSDataPanelLayout* layout);
ZODUD::VideoPanelLayout MakePanelLayout(uint32_t id, bool predefined, const IVMSDataPanelLayout* record);

// The picker's buttons for a window limit: a button shows when its layout's windows are not above the
// limit. A limit below 1 changes nothing (the caller keeps what shows).
bool IsOffered(uint32_t id, int limit);
// The position of an id in its button group (standard, corridor or panoramic), -1 for none.
int ButtonIndex(uint32_t id);

} // namespace PreviewLayoutRules
