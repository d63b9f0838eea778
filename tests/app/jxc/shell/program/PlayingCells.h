#pragma once

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/panel/CellState.h"

#include "Plimsa/RenderView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QToolButton>
#include <QWindow>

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

// The pointer comes over the window (a third down its height): the window tool bar settles on it.
inline void HoverCell(QWidget* mainWindow, PreviewCell* cell)
{
    const QPoint local(cell->width() / 2, cell->height() / 3);
    QTest::mouseMove(mainWindow->windowHandle(), cell->mapTo(mainWindow, local));
    QEnterEvent enter(local, cell->mapTo(mainWindow, local), cell->mapToGlobal(local));
    QApplication::sendEvent(cell, &enter);
}

// The shared window tool bar sits on the cell, shown.
inline bool ToolBarOnCell(const PreviewCell* cell)
{
    SubWinToolbar* bar = PreviewCell::SharedToolBar();
    return bar && bar->IsAttached() && bar->parentWidget() == cell && bar->isVisible();
}

// ... and shows the button with that id.
inline bool ToolButtonReady(const PreviewCell* cell, int id)
{
    SubWinToolbar* bar = PreviewCell::SharedToolBar();
    return ToolBarOnCell(cell) && bar->Button(id) && bar->Button(id)->isVisible();
}
