/*
 * Keeps two pieces of state in step: the channel key of each cell and the list of used cells,
 * oldest first. A new channel goes through Place, which picks the cell, and then Claim, which
 * writes the key and makes the cell the newest. Release empties a cell and may shrink the grid;
 * the caller repeats the returned exchanges on its windows in the same order. The grid size
 * follows from the length of the age list, so a key and its age must change together.
 */
#include "eventcenter/popup/AlarmPopupGrid.h"

#include <algorithm>

namespace {
constexpr AlarmPopupGrid::Key kFree{-1, -1};
} // namespace

int AlarmPopupGrid::GridCountFor(int used)
{
    if (used < 1 || used > kMaxCells)
        return -1;
    if (used == 1)
        return 1;
    if (used <= 4)
        return 4;
    return used <= 9 ? 9 : 16;
}

AlarmPopupGrid::AlarmPopupGrid()
{
    m_keys.fill(kFree);
}

void AlarmPopupGrid::InitLayout(bool locked, int splitCount)
{
    m_locked = locked;
    // A locked split of 6 becomes 9; 0 or 20 has no grid size (-1) and ends as 1.
    m_count = locked ? std::max(1, GridCountFor(splitCount)) : 1;
}

int AlarmPopupGrid::Find(const Key& key) const
{
    for (int cell = 0; cell < kMaxCells; ++cell) {
        if (m_keys[size_t(cell)] == key)
            return cell;
    }
    return -1;
}

void AlarmPopupGrid::Touch(int cell)
{
    m_ages.erase(std::remove(m_ages.begin(), m_ages.end(), cell), m_ages.end());
    m_ages.push_back(cell);
}

AlarmPopupGrid::Placement AlarmPopupGrid::Place()
{
    Placement placement;
    for (int cell = 0; cell < m_count; ++cell) {
        if (!InUse(cell)) {
            placement.cell = cell;
            return placement;
        }
    }
    if (!IsLocked() && m_count < kMaxCells) {
        const int before = m_count;
        std::vector<std::pair<int, int>> moves;
        // With 4 of 4 cells in use the count asked for is 5, the grid becomes 9, and cell 4, the
        // first new one, is taken.
        if (AdjustGridNum(true, &moves) && m_count > before) {
            placement.cell = before;
            placement.grownTo = m_count;
            return placement;
        }
    }
    // Locked or full: the oldest cell takes the new channel.
    if (m_ages.empty())
        return placement;
    placement.cell = m_ages.front();
    placement.evicted = placement.cell;
    m_ages.erase(m_ages.begin());
    m_keys[size_t(placement.cell)] = kFree;
    return placement;
}

void AlarmPopupGrid::Claim(int cell, const Key& key)
{
    if (cell < 0 || cell >= kMaxCells)
        return;
    m_keys[size_t(cell)] = key;
    Touch(cell);
}

std::vector<std::pair<int, int>> AlarmPopupGrid::Release(int cell)
{
    std::vector<std::pair<int, int>> moves;
    if (cell < 0 || cell >= kMaxCells)
        return moves;
    m_keys[size_t(cell)] = kFree;
    m_ages.erase(std::remove(m_ages.begin(), m_ages.end(), cell), m_ages.end());
    AdjustGridNum(false, &moves);
    return moves;
}

void AlarmPopupGrid::ReleaseAll()
{
    m_keys.fill(kFree);
    m_ages.clear();
    std::vector<std::pair<int, int>> moves;
    AdjustGridNum(false, &moves);
}

bool AlarmPopupGrid::AdjustGridNum(bool add, std::vector<std::pair<int, int>>* moves)
{
    if (IsLocked())
        return false;
    const int used = int(m_ages.size()) + (add ? 1 : 0);
    const int target = std::max(1, GridCountFor(used));
    if (target == m_count)
        return true;
    if (target < m_count) {
        // The cells in use move to the front, oldest first.
        for (size_t i = 0; i < m_ages.size(); ++i) {
            const int from = m_ages[i];
            const int to = int(i);
            if (from == to)
                continue;
            std::swap(m_keys[size_t(from)], m_keys[size_t(to)]);
            moves->emplace_back(from, to);
            // The channel that stood in the target cell now sits in from, so its age entry must
            // follow before this one is rewritten. With ages 4,0,1,2 and cell 3 free, the moves
            // are 4-0, 4-1, 4-2, 4-3 and the ages end as 0,1,2,3.
            const auto other = std::find(m_ages.begin(), m_ages.end(), to);
            if (other != m_ages.end())
                *other = from;
            m_ages[i] = to;
        }
    }
    m_count = target;
    return true;
}
