#pragma once

#include "Dovrel/IVMSDataPanelLayout.h"

#include <optional>
#include <vector>

// Editing a customised layout, apart from the widget: a grid of columns x rows cells (1 to 10 each) split
// into windows; the operator merges the windows a rectangle covers into one, or splits merged windows back
// into single cells. Windows are kept in reading order of their top-left cells.
namespace LayoutEditRules {

constexpr int kMinCells = IVMSDataPanelLayout::kMinCells;
constexpr int kMaxCells = IVMSDataPanelLayout::kMaxCells;

using Windows = std::vector<PanelGridRect>;

// A size box's value kept within 1 ... 10.
int ClampSize(int cells);
// Every cell its own window.
Windows Units(int columns, int rows);
// The rectangle spanned by two cells, in either order.
PanelGridRect Span(int x1, int y1, int x2, int y2);
// The windows with the ones inside selection made one. None when the selection cuts through a window or
// holds fewer than two windows.
std::optional<Windows> Merge(const Windows& windows, const PanelGridRect& selection);
// The windows with every merged window that overlaps selection split into single cells.
Windows Split(const Windows& windows, const PanelGridRect& selection);
// Index of the window covering a cell, -1 for none.
int WindowAt(const Windows& windows, int x, int y);

} // namespace LayoutEditRules
