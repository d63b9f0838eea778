#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <optional>
#include <vector>

// One cell of a split layout, in grid units: x and width count columns, y and height count rows.
struct CellRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const CellRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const CellRect& other) const { return !(*this == other); }
};

// A screen split of a cell panel: cell rectangles in cell order on a grid of columns x rows. Built-in for
// the start-up table and the panel's plain grids; not built-in for a layout made from a saved panel layout.
class SplitLayout
{
public:
    SplitLayout() = default;
    SplitLayout(int id, int columns, int rows, std::vector<CellRect> rects);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    bool IsBuiltIn() const { return m_builtIn; }
    void SetBuiltIn(bool builtIn) { m_builtIn = builtIn; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetCellCount() const { return static_cast<int>(m_rects.size()); }
    // The index-th rectangle; none for a negative index or one not below the cell count.
    std::optional<CellRect> GetCellRect(int index) const;
    const std::vector<CellRect>& GetCellRects() const { return m_rects; }

    // Columns and rows above 0, at least one rectangle and no more than columns x rows of them.
    bool IsValid() const;
    // Stores the counts; with rebuild, refills the rectangles with 1 x 1 cells in reading order.
    void SetGrid(int columns, int rows, bool rebuild);
    // Where a cell goes in a panel of this size: the grid starts 2 pixels inside the panel on every side,
    // each value truncated on its own. A null rectangle for an invalid layout.
    QRect GetPixelRect(const QSize& panel, const CellRect& rect) const;

    bool operator==(const SplitLayout& other) const;
    bool operator!=(const SplitLayout& other) const { return !(*this == other); }

private:
    int m_id = 0;
    bool m_builtIn = true;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<CellRect> m_rects;
};

// The 24 built-in layouts keyed by id: window counts 1 ... 128 and the splits 1000 ... 1009. Filled before
// main runs and never changed, so readers need no lock.
const std::map<int, SplitLayout>& SplitLayoutTable();

// The supported window count a request is raised to (1, 4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36, 64, 128);
// 0 for counts below 1 or above 128.
int SupportedWindowCount(int count);
// The table's layout for a window count raised to a supported one; null when the count is refused.
const SplitLayout* GetSplitLayoutForCount(int count);
// The table's layout with exactly this id (no rounding); null when there is none.
const SplitLayout* GetSplitLayout(int id);
// The same lookup under the name the smart pages use: a window count looked up without rounding.
inline const SplitLayout* GetSplitLayoutByCount(int count)
{
    return GetSplitLayout(count);
}
