#pragma once

#include "support/WindowDrag.h"

#include "cell/panel/Cell.h"
#include "cell/panel/CellPanel.h"

#include <QModelIndex>
#include <QTreeView>

// A channel row of a page's tree dragged onto the page's first window, the way an operator does it.
namespace TreeRowDrop {
constexpr int kLaidOut = 100; // a window smaller than this is not laid out yet

// The row where the tree shows it and the first window laid out: a page that just opened moves both.
inline bool Ready(QTreeView* tree, const QModelIndex& row, CellPanel* cells)
{
    const QWidget* cell = cells->GetCellByIndex(0, false);
    return tree->isVisible() && tree->viewport()->rect().contains(tree->visualRect(row)) && cell &&
           cell->isVisible() && cell->width() > kLaidOut && cell->height() > kLaidOut;
}

// Drags the row (grabbed a little into its text) onto the first window's centre; whether it was dropped.
inline bool Drag(QTreeView* tree, const QModelIndex& row, CellPanel* cells)
{
    const QRect rect = tree->visualRect(row);
    QWidget* cell = cells->GetCellByIndex(0, false);
    return WindowDrag::DragTo(tree->viewport(), QPoint(rect.left() + 30, rect.center().y()), cell,
                              cell->rect().center());
}
} // namespace TreeRowDrop
