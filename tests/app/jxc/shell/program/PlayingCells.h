#pragma once

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/panel/CellState.h"

#include "Plimsa/RenderView.h"

// The windows of a live panel that decode their stream and show a picture.
inline int PlayingCells(PreviewCellPanel* panel)
{
    int playing = 0;
    for (int i = 0; panel && i < panel->GetCellCount(); ++i) {
        PreviewCell* cell = panel->LiveCell(i);
        const ZODUD::RenderView* view = cell ? cell->GetRenderView(0) : nullptr;
        if (cell && cell->TestState(CELL_STATE_WORKING) && view && view->HasPicture() &&
            cell->GetPreviewCtrl()->GetPreviewState()->videoWidth > 0)
            ++playing;
    }
    return playing;
}
