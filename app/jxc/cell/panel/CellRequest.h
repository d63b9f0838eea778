#pragma once

#include <QVariant>

#include <functional>

// The one way from a cell to its panel: a numbered request with an argument, answered by the panel.
using CellRequestCallback = std::function<QVariant(unsigned code, const QVariant& argument)>;

// Requests every panel answers. The live panel adds 2001-2008, the playback and picture panels 3001-3007.
enum CellRequestCode : unsigned {
    CELL_REQ_IS_MAXIMIZED = 1001,        // int cell index, negative: the selected cell -> bool
    CELL_REQ_IS_PANEL_FULLSCREEN = 1002, // -> bool
    CELL_REQ_CELL_CLOSED = 1003,         // int index of a cell that just closed -> int 0
};

// The drag of a cell onto another of its panel.
constexpr char kCellDragMimeType[] = "application/x-custom-data";
constexpr char kCellDragPayload[] = "{'id':8770239}";
