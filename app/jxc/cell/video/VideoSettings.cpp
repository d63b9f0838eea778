/*
 * Goes through a panel's cells and has DAVIrovude set the options again on every video cell that
 * holds a player.
 */
#include "cell/video/VideoSettings.h"

#include "cell/panel/CellPanel.h"
#include "cell/video/VideoActionCtrl.h"
#include "cell/video/VideoCell.h"

#include "Plimsa/DAVIrovude.h"

namespace VideoSettings {

void Apply(CellPanel* panel, bool live)
{
    if (!panel)
        return;
    for (int i = 0; i < panel->GetCellCount(); ++i) {
        auto* cell = dynamic_cast<VideoCell*>(panel->GetCellByIndex(i, false));
        VideoActionCtrl* ctrl = cell ? cell->GetActionCtrl() : nullptr;
        // Cells of another kind fail the cast and idle ones have no player; both are passed over.
        if (!ctrl || !ctrl->HasPlayer())
            continue;
        DAVIrovude::SetDisplayScale(ctrl->GetPlayer());
        if (live) {
            DAVIrovude::SetShowSmart(ctrl->GetPlayer());
            DAVIrovude::SetPlayMode(ctrl->GetPlayer());
        }
    }
}

} // namespace VideoSettings
