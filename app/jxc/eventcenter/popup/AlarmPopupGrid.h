#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Which cell of the alarm pop-up shows which channel: the cells in use, their age, the grid size that
// follows them (1, 4, 9 or 16) unless the layout is locked. A cell in use has a running close timer; the
// widget keeps the timers and windows, this class decides. No widgets.
class AlarmPopupGrid
{
public:
    static constexpr int kMaxCells = 16;
    using Key = std::pair<int, int>; // device id, channel number

    // Grid size for n cells in use: 1; 2-4: 4; 5-9: 9; 10-16: 16; -1 outside 1-16.
    static int GridCountFor(int used);

    AlarmPopupGrid();

    int CellCount() const { return m_count; }
    // Whether the grid keeps its size: asked of the lock source at every decision (the settings may change
    // elsewhere), else the flag last set.
    bool IsLocked() const { return m_lockSource ? m_lockSource() : m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    void SetLockSource(std::function<bool()> source) { m_lockSource = std::move(source); }
    // The first layout: locked, the split number raised to a grid size (1 when there is none); else 1.
    void InitLayout(bool locked, int splitCount);
    // The cell showing key, -1 when none.
    int Find(const Key& key) const;
    Key KeyOf(int cell) const { return m_keys[size_t(cell)]; }
    bool InUse(int cell) const { return m_keys[size_t(cell)].first >= 0; }
    // Cells in use, oldest first.
    const std::vector<int>& Ages() const { return m_ages; }

    // An alarm of a channel already shown: it becomes the newest.
    void Touch(int cell);

    // Where an alarm of a new channel goes: a free cell of the grid, after growing it when needed, or the
    // oldest cell (evicted, its channel and timer leave) when the grid is locked or full.
    struct Placement
    {
        int cell = -1;
        int evicted = -1; // the cell whose channel was replaced, -1 when none
        int grownTo = 0;  // the new grid size when it grew, 0 when it did not
    };
    Placement Place();
    // Claims the placed cell for key (as the newest).
    void Claim(int cell, const Key& key);

    // Frees a cell; the grid then shrinks when it can. Answers the windows to exchange to keep the cells in
    // use first in age order (each pair once, applied in order) and sets the shrunk size.
    std::vector<std::pair<int, int>> Release(int cell);
    void ReleaseAll();

    // Fits the grid to the cells in use (plus one when add); false while locked. A shrink moves the cells
    // in use to the front in age order: the window exchanges go to moves, in order.
    bool AdjustGridNum(bool add, std::vector<std::pair<int, int>>* moves);

private:
    std::array<Key, kMaxCells> m_keys;
    std::vector<int> m_ages;
    // the largest grid until the first layout is set
    int m_count = kMaxCells;
    bool m_locked = false;
    std::function<bool()> m_lockSource;
};
