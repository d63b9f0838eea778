#pragma once

#include "Dovrel/IVMSDataPRE.h"
#include "JXBase/RefPtr.h"

#include <cstdint>
#include <utility>
#include <vector>

// What a live-view page keeps between its slots, apart from its widgets: the preview data it last
// received (the only state of its view), the ids that name it, and the few flags of its own.
struct PreviewPageState
{
    // The page's view as the server last echoed it (one reference).
    RefPtr<IVMSDataPRE> preview;
    int meta = 0;     // id of the preview data record
    int screenId = 0; // id of the preview screen record: the page id minus 501
    int windowLimit = 0;
    bool firstShow = true;
    // The page is open (between OnLoad and OnUnload).
    bool loaded = false;
    // The page was closed since it was open: its windows wait for the next load.
    bool unloaded = false;
    // Echoes reach the windows while the page is open, and before its first load.
    bool KeepsWindows() const { return loaded || !unloaded; }
    bool reapplyPending = false;
    // The customisation asks for windows to flash on alarms.
    bool flashOnEvent = false;
    // The window whose image stitching paused the tour (-1: none).
    int stitchingPause = -1;
    // Channels (group id, channel id) the side panels show as playing.
    std::vector<std::pair<uint32_t, uint32_t>> marked;
};
