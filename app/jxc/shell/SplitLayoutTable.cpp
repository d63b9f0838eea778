/*
 * Builds the fixed table of screen splits once and hands out a reference to it. Each entry lists
 * its cells as rectangles on a small grid, either written out in full or completed by
 * WithFreeUnits from a few large cells. The position of a cell in the list is its window number,
 * so the order of the rectangles matters as much as their place. For ids up to 128 the id equals
 * the number of cells; from 1000 on it says nothing about the count.
 */
#include "shell/SplitLayoutTable.h"

#include <algorithm>

namespace
{
SplitLayout Make(int id, int columns, int rows, std::vector<CellRect> cells)
{
    SplitLayout layout;
    layout.id = id;
    layout.columns = columns;
    layout.rows = rows;
    layout.cells = std::move(cells);
    return layout;
}

// The given large cells first, then unit cells on every free position, row by row.
SplitLayout WithFreeUnits(int id, int columns, int rows, std::vector<CellRect> large)
{
    // One flag per grid position, addressed row first: taken[y][x]. The large cells must lie
    // inside the grid, because the indexes are not checked.
    std::vector<std::vector<bool>> taken(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(columns)));
    for (const CellRect& c : large) {
        for (int y = c.y; y < c.y + c.height; ++y)
            for (int x = c.x; x < c.x + c.width; ++x)
                taken[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
    }
    std::vector<CellRect> cells = large;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (!taken[static_cast<size_t>(y)][static_cast<size_t>(x)])
                cells.push_back({x, y, 1, 1});
    return Make(id, columns, rows, std::move(cells));
}

// With no large cells every position becomes a unit cell, so id has to be side * side to match the
// cell count: side 3 gives id 9.
SplitLayout Uniform(int id, int side)
{
    return WithFreeUnits(id, side, side, {});
}

std::map<int, SplitLayout> Build()
{
    std::map<int, SplitLayout> table;
    // emplace keeps the first entry of an id and ignores a later one, so a new layout needs an id
    // of its own.
    const auto add = [&table](SplitLayout layout) { table.emplace(layout.id, std::move(layout)); };

    add(Uniform(1, 1));
    add(Uniform(4, 2));
    // Here the large cell comes last: four units fill the top row and window 5 takes the 4 x 3
    // area below, 4 + 12 = 16 positions.
    add(Make(5, 4, 4, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 1, 4, 3}}));
    add(Make(6, 3, 3, {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}));
    add(Make(8, 4, 4,
             {{0, 0, 3, 3}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1},
              {3, 3, 1, 1}}));
    add(Uniform(9, 3));
    // The 2 x 2 cell stands in reading order, sixth in the list, not first.
    add(Make(13, 4, 4,
             {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 2, 2}, {3, 1, 1, 1},
              {0, 2, 1, 1}, {3, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1}, {3, 3, 1, 1}}));
    add(Uniform(16, 4));
    // Two 3 x 3 cells cover 18 of the 36 positions; the 18 units left and the two large cells make
    // 20.
    add(WithFreeUnits(20, 6, 6, {{0, 0, 3, 3}, {3, 0, 3, 3}}));
    add(Uniform(25, 5));
    add(Make(32, 7, 7,
             {{0, 0, 2, 2}, {2, 0, 2, 2}, {4, 0, 1, 1}, {5, 0, 1, 1}, {6, 0, 1, 1}, {4, 1, 1, 1}, {5, 1, 1, 1},
              {6, 1, 1, 1}, {0, 2, 2, 2}, {2, 2, 3, 3}, {5, 2, 1, 1}, {6, 2, 1, 1}, {5, 3, 1, 1}, {6, 3, 1, 1},
              {0, 4, 1, 1}, {1, 4, 1, 1}, {5, 4, 1, 1}, {6, 4, 1, 1}, {0, 5, 1, 1}, {1, 5, 1, 1}, {2, 5, 1, 1},
              {3, 5, 1, 1}, {4, 5, 1, 1}, {5, 5, 1, 1}, {6, 5, 1, 1}, {0, 6, 1, 1}, {1, 6, 1, 1}, {2, 6, 1, 1},
              {3, 6, 1, 1}, {4, 6, 1, 1}, {5, 6, 1, 1}, {6, 6, 1, 1}}));
    add(Uniform(36, 6));
    add(Uniform(64, 8));
    // As for 20: 144 - 18 = 126 units and two large cells make 128.
    add(WithFreeUnits(128, 12, 12, {{0, 0, 3, 3}, {3, 0, 3, 3}}));
    add(Make(1000, 3, 3, {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}}));
    add(Make(1001, 2, 3, {{0, 0, 1, 3}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 1}}));
    add(Make(1002, 3, 3, {{0, 0, 1, 3}, {1, 0, 1, 1}, {2, 0, 1, 3}, {1, 1, 1, 1}, {1, 2, 1, 1}}));
    add(Make(1003, 4, 3, {{0, 0, 2, 1}, {2, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 1, 2}, {2, 1, 1, 2}, {3, 1, 1, 2}}));
    add(Make(1004, 2, 2, {{0, 0, 2, 1}, {0, 1, 2, 1}}));
    add(Make(1005, 2, 2, {{0, 0, 2, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}));
    add(Make(1006, 3, 3, {{0, 0, 2, 1}, {2, 0, 1, 1}, {0, 1, 2, 1}, {2, 1, 1, 1}, {0, 2, 2, 1}, {2, 2, 1, 1}}));
    // Both 3 x 2 cells come before the right column, so this list is not in row order.
    add(Make(1007, 4, 4, {{0, 0, 3, 2}, {0, 2, 3, 2}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}}));
    add(Make(1008, 3, 3,
             {{0, 0, 2, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1},
              {2, 2, 1, 1}}));
    add(Make(1009, 4, 4,
             {{0, 0, 3, 2}, {3, 0, 1, 1}, {3, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 1},
              {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1}, {3, 3, 1, 1}}));
    return table;
}
} // namespace

const std::map<int, SplitLayout>& SplitLayoutTable()
{
    // Built on the first call; the language makes this initialisation thread-safe, and the
    // reference stays valid until the program ends.
    static const std::map<int, SplitLayout> table = Build();
    return table;
}
