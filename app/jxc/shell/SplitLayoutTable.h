#pragma once

#include <map>
#include <vector>

// One cell of a split layout, in grid units: x and width count columns, y and height count rows.
struct CellRect
{
    int x;
    int y;
    int width;
    int height;
};

// A screen split of a cell panel: cells in window order on a grid of columns x rows.
struct SplitLayout
{
    int id = 0;
    bool flag = true;
    int columns = 0;
    int rows = 0;
    std::vector<CellRect> cells;
};

// The 24 layouts keyed by id: window counts 1..128 and the further splits 1000..1009.
const std::map<int, SplitLayout>& SplitLayoutTable();
