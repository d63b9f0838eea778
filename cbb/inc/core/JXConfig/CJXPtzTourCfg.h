/*
 * Keeps a channel's tours as nested lists: the configuration holds the tours, and each tour holds
 * its presets in visiting order. Both levels remember the position of their last changed entry.
 * Adding copies the entry in and leaves that position alone, so code that changes a list sets it
 * separately.
 */
#pragma once

#include "JXConfig/CJXPtzPresetPointCfg.h"

#include <cstdint>
#include <vector>

// One tour: its number and the presets it visits in order. The last changed preset is the one an add or
// remove sends.
class CJXPtzTourPresetInfo
{
public:
    uint8_t get_tour_index() const { return m_tour; }
    void set_tour_index(uint8_t tour) { m_tour = tour; }
    int get_preset_count() const { return static_cast<int>(m_presets.size()); }
    CJXPtzPresetPoint* get_preset_info(int index)
    {
        return index >= 0 && index < get_preset_count() ? &m_presets[static_cast<size_t>(index)] : nullptr;
    }
    const CJXPtzPresetPoint* get_preset_info(int index) const
    {
        return index >= 0 && index < get_preset_count() ? &m_presets[static_cast<size_t>(index)] : nullptr;
    }
    // The vector may move its elements when it grows, so pointers from get_preset_info must be
    // fetched again after an add.
    void add_preset_info(const CJXPtzPresetPoint& point) { m_presets.push_back(point); }
    // A position in this tour's list, not a preset number: after an append it is
    // get_preset_count() - 1.
    void set_last_changed_tourPreset_index(int index) { m_lastChanged = index; }
    int get_last_changed_tourPreset_index() const { return m_lastChanged; }

private:
    uint8_t m_tour = 0;
    std::vector<CJXPtzPresetPoint> m_presets;
    int m_lastChanged = -1;
};

// Every tour of a channel.
class CJXPtzTourInfo
{
public:
    int get_tour_total_num() const { return static_cast<int>(m_tours.size()); }
    CJXPtzTourPresetInfo* get_tour_item_info(int index)
    {
        return index >= 0 && index < get_tour_total_num() ? &m_tours[static_cast<size_t>(index)] : nullptr;
    }
    const CJXPtzTourPresetInfo* get_tour_item_info(int index) const
    {
        return index >= 0 && index < get_tour_total_num() ? &m_tours[static_cast<size_t>(index)] : nullptr;
    }
    CJXPtzTourPresetInfo* find_tourPresetInfo_by_id(uint8_t tour)
    {
        const int index = find_tourPresetIndex_by_id(tour);
        return index < 0 ? nullptr : &m_tours[static_cast<size_t>(index)];
    }
    // -1 when no tour has that number.
    int find_tourPresetIndex_by_id(uint8_t tour) const
    {
        // Compares tour numbers, not positions: with tours 3 and 5 stored, looking for 5 returns
        // 1. Among duplicates the first one wins.
        for (size_t i = 0; i < m_tours.size(); ++i)
            if (m_tours[i].get_tour_index() == tour)
                return static_cast<int>(i);
        return -1;
    }
    void add_tour_item_info(const CJXPtzTourPresetInfo& tour) { m_tours.push_back(tour); }
    void set_last_changed_tour_index(int index) { m_lastChanged = index; }
    int get_last_changed_tour_index() const { return m_lastChanged; }
    void Clear()
    {
        m_tours.clear();
        // The old position would point at nothing, or at an unrelated tour once the list is
        // refilled.
        m_lastChanged = -1;
    }

private:
    std::vector<CJXPtzTourPresetInfo> m_tours;
    int m_lastChanged = -1;
};

// What the device's tours can do: whether it takes the new configuration command numbers.
class CJXPtzTourAbbi
{
public:
    bool get_is_new_ptz() const { return m_newPtz; }
    void set_is_new_ptz(bool on) { m_newPtz = on; }

private:
    bool m_newPtz = false;
};

// Pairs the tours with the device's command numbering flag; clearing the tours leaves the flag as
// it was.
class CJXPtzTourCfg
{
public:
    CJXPtzTourInfo* get_tour_info() { return &m_info; }
    const CJXPtzTourInfo* get_tour_info() const { return &m_info; }
    CJXPtzTourAbbi* get_tour_abbi() { return &m_abbi; }
    const CJXPtzTourAbbi* get_tour_abbi() const { return &m_abbi; }

private:
    CJXPtzTourInfo m_info;
    CJXPtzTourAbbi m_abbi;
};
