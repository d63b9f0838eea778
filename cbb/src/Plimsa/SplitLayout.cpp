#include "Plimsa/SplitLayout.h"

#include <array>
#include <utility>

SplitLayout::SplitLayout(int id, int columns, int rows, std::vector<CellRect> rects)
    : m_id(id), m_columns(columns), m_rows(rows), m_rects(std::move(rects))
{
}

std::optional<CellRect> SplitLayout::GetCellRect(int index) const
{
    if (index < 0 || index >= GetCellCount())
        return std::nullopt;
    return m_rects[static_cast<size_t>(index)];
}

bool SplitLayout::IsValid() const
{
    return m_columns > 0 && m_rows > 0 && !m_rects.empty() &&
           static_cast<long long>(m_rects.size()) <= static_cast<long long>(m_columns) * m_rows;
}

void SplitLayout::SetGrid(int columns, int rows, bool rebuild)
{
    m_columns = columns;
    m_rows = rows;
    if (!rebuild)
        return;
    m_rects.clear();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            m_rects.push_back({x, y, 1, 1});
}

QRect SplitLayout::GetPixelRect(const QSize& panel, const CellRect& rect) const
{
    if (!IsValid())
        return QRect();
    const double unitWidth = (panel.width() - 4) / static_cast<double>(m_columns);
    const double unitHeight = (panel.height() - 4) / static_cast<double>(m_rows);
    const int left = static_cast<int>(rect.x * unitWidth + 2.0);
    const int top = static_cast<int>(rect.y * unitHeight + 2.0);
    const int width = static_cast<int>(rect.width * unitWidth);
    const int height = static_cast<int>(rect.height * unitHeight);
    return QRect(left, top, width, height);
}

bool SplitLayout::operator==(const SplitLayout& other) const
{
    return m_id == other.m_id && m_builtIn == other.m_builtIn && m_columns == other.m_columns &&
           m_rows == other.m_rows && m_rects == other.m_rects;
}

namespace {
// The given large cells first, then unit cells on every free position, row by row.
SplitLayout WithFreeUnits(int id, int columns, int rows, std::vector<CellRect> large)
{
    std::vector<std::vector<bool>> taken(static_cast<size_t>(rows),
                                         std::vector<bool>(static_cast<size_t>(columns)));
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
    return SplitLayout(id, columns, rows, std::move(cells));
}

SplitLayout Uniform(int id, int side)
{
    return WithFreeUnits(id, side, side, {});
}

std::map<int, SplitLayout> Build()
{
    std::map<int, SplitLayout> table;
    const auto add = [&table](SplitLayout layout) { table.emplace(layout.GetId(), std::move(layout)); };

    add(Uniform(1, 1));
    add(Uniform(4, 2));
    add(SplitLayout(5, 4, 4, {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 1, 4, 3}}));
    add(SplitLayout(6, 3, 3,
                    {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}));
    add(WithFreeUnits(8, 4, 4, {{0, 0, 3, 3}}));
    add(Uniform(9, 3));
    add(SplitLayout(13, 4, 4,
                    {{0, 0, 1, 1},
                     {1, 0, 1, 1},
                     {2, 0, 1, 1},
                     {3, 0, 1, 1},
                     {0, 1, 1, 1},
                     {1, 1, 2, 2},
                     {3, 1, 1, 1},
                     {0, 2, 1, 1},
                     {3, 2, 1, 1},
                     {0, 3, 1, 1},
                     {1, 3, 1, 1},
                     {2, 3, 1, 1},
                     {3, 3, 1, 1}}));
    add(Uniform(16, 4));
    add(WithFreeUnits(20, 6, 6, {{0, 0, 3, 3}, {3, 0, 3, 3}}));
    add(Uniform(25, 5));
    add(WithFreeUnits(32, 7, 7,
                      {{0, 0, 2, 2},
                       {2, 0, 2, 2},
                       {4, 0, 1, 1},
                       {5, 0, 1, 1},
                       {6, 0, 1, 1},
                       {4, 1, 1, 1},
                       {5, 1, 1, 1},
                       {6, 1, 1, 1},
                       {0, 2, 2, 2},
                       {2, 2, 3, 3},
                       {5, 2, 1, 1},
                       {6, 2, 1, 1},
                       {5, 3, 1, 1},
                       {6, 3, 1, 1},
                       {0, 4, 1, 1},
                       {1, 4, 1, 1},
                       {5, 4, 1, 1},
                       {6, 4, 1, 1}}));
    add(Uniform(36, 6));
    add(Uniform(64, 8));
    add(WithFreeUnits(128, 12, 12, {{0, 0, 3, 3}, {3, 0, 3, 3}}));
    add(SplitLayout(1000, 3, 3, {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}}));
    add(SplitLayout(1001, 2, 3, {{0, 0, 1, 3}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 1}}));
    add(SplitLayout(1002, 3, 3, {{0, 0, 1, 3}, {1, 0, 1, 1}, {2, 0, 1, 3}, {1, 1, 1, 1}, {1, 2, 1, 1}}));
    add(SplitLayout(1003, 4, 3,
                    {{0, 0, 2, 1}, {2, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 1, 2}, {2, 1, 1, 2}, {3, 1, 1, 2}}));
    add(SplitLayout(1004, 2, 2, {{0, 0, 2, 1}, {0, 1, 2, 1}}));
    add(SplitLayout(1005, 2, 2, {{0, 0, 2, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}));
    add(SplitLayout(1006, 3, 3,
                    {{0, 0, 2, 1}, {2, 0, 1, 1}, {0, 1, 2, 1}, {2, 1, 1, 1}, {0, 2, 2, 1}, {2, 2, 1, 1}}));
    add(SplitLayout(1007, 4, 4,
                    {{0, 0, 3, 2}, {0, 2, 3, 2}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}}));
    add(WithFreeUnits(1008, 3, 3, {{0, 0, 2, 1}}));
    add(WithFreeUnits(1009, 4, 4, {{0, 0, 3, 2}}));
    return table;
}

// Built during static initialisation, before any panel can ask for it.
const std::map<int, SplitLayout>& g_tableAtStart = SplitLayoutTable();
} // namespace

const std::map<int, SplitLayout>& SplitLayoutTable()
{
    static const std::map<int, SplitLayout> table = Build();
    return table;
}

int SupportedWindowCount(int count)
{
    static constexpr std::array<int, 14> kSupported{1, 4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36, 64, 128};
    if (count < 1)
        return 0;
    for (int supported : kSupported)
        if (count <= supported)
            return supported;
    return 0;
}

const SplitLayout* GetSplitLayoutForCount(int count)
{
    const int id = SupportedWindowCount(count);
    return id == 0 ? nullptr : GetSplitLayout(id);
}

const SplitLayout* GetSplitLayout(int id)
{
    const auto& table = SplitLayoutTable();
    const auto found = table.find(id);
    return found == table.end() ? nullptr : &found->second;
}
