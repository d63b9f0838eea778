#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <cstdint>
#include <string>
#include <vector>

// A value a device keeps within its range (a tour preset's speed or dwell time).
class CJXPtzTourPresetParam
{
public:
    uint32_t get_cur_value() const { return m_cur; }
    void set_cur_value(uint32_t value) { m_cur = value; }
    uint32_t get_min_value() const { return m_min; }
    uint32_t get_max_value() const { return m_max; }
    void set_range(uint32_t minimum, uint32_t maximum)
    {
        m_min = minimum;
        m_max = maximum;
    }

private:
    uint32_t m_cur = 0;
    uint32_t m_min = 0;
    uint32_t m_max = 0;
};

// One preset of a channel, or one preset of a tour. Preset numbers travel as 8 bits into the device.
class CJXPtzPresetPoint
{
public:
    uint16_t get_preset_id() const { return m_id; }
    void set_preset_id(uint8_t id) { m_id = id; }
    const char* get_preset_name() const { return m_name.c_str(); }
    const char* GetPresetName() const { return m_name.c_str(); }
    void set_preset_name(const char* name) { m_name = name ? name : ""; }
    // 0 an ordinary preset; a special preset's type says what calling it does (1 and 2 change the
    // configuration).
    int get_preset_type() const { return m_type; }
    void set_preset_type(int type) { m_type = type; }
    int get_channel_index() const { return m_channel; }
    void set_channel_index(int channel) { m_channel = channel; }
    CJXPtzTourPresetParam* get_speed_param() { return &m_speedParam; }
    const CJXPtzTourPresetParam* get_speed_param() const { return &m_speedParam; }
    CJXPtzTourPresetParam* get_dwellTime_param() { return &m_dwellParam; }
    const CJXPtzTourPresetParam* get_dwellTime_param() const { return &m_dwellParam; }
    // The speed and stay time a tour gives this preset.
    void SetSpeed(uint32_t speed) { m_speed = speed; }
    uint32_t GetSpeed() const { return m_speed; }
    void SetDWellTime(uint32_t seconds) { m_dwell = seconds; }
    uint32_t GetDWellTime() const { return m_dwell; }

private:
    uint16_t m_id = 0;
    std::string m_name;
    int m_type = 0;
    int m_channel = 0;
    CJXPtzTourPresetParam m_speedParam;
    CJXPtzTourPresetParam m_dwellParam;
    uint32_t m_speed = 0;
    uint32_t m_dwell = 0;
};

// The presets of a channel: the common presets the operator stores, the special presets the device
// offers (calling them runs a device function), and the preset points by position (names of ONVIF
// devices). The last changed common preset is the one a set or delete sends.
class CJXPtzPresetPointCfg : public CJXConfigBase
{
public:
    void SetChannelID(int channel) { m_channel = channel; }
    int GetChannelID() const { return m_channel; }
    void set_is_new_dev(bool isNew) { m_newDevice = isNew; }
    bool get_is_new_dev() const { return m_newDevice; }

    int get_totalPreset_max_num() const { return m_maxPresets; }
    void set_totalPreset_max_num(int count) { m_maxPresets = count; }
    int get_spPreset_version() const { return m_specialVersion; }
    void set_spPreset_version(int version) { m_specialVersion = version; }

    int get_coPreset_num() const { return static_cast<int>(m_common.size()); }
    CJXPtzPresetPoint* get_info_from_common_preset(int index) { return At(m_common, index); }
    const CJXPtzPresetPoint* get_info_from_common_preset(int index) const { return At(m_common, index); }
    int get_spPreset_num() const { return static_cast<int>(m_special.size()); }
    CJXPtzPresetPoint* get_info_from_special_preset(int index) { return At(m_special, index); }
    const CJXPtzPresetPoint* get_info_from_special_preset(int index) const { return At(m_special, index); }
    void add_spPreset_info(const CJXPtzPresetPoint& point) { m_special.push_back(point); }
    int GetPresetPointCount() const { return static_cast<int>(m_points.size()); }
    CJXPtzPresetPoint* GetPresetPointByIndex(int index) { return At(m_points, index); }
    const CJXPtzPresetPoint* GetPresetPointByIndex(int index) const { return At(m_points, index); }
    void AddPresetPoint(const CJXPtzPresetPoint& point) { m_points.push_back(point); }

    CJXPtzPresetPoint* get_coPreset_info_by_id(int id)
    {
        const int index = get_coPreset_index_by_id(id);
        return index < 0 ? nullptr : &m_common[static_cast<size_t>(index)];
    }
    // -1 when no common preset has that number.
    int get_coPreset_index_by_id(int id) const
    {
        for (size_t i = 0; i < m_common.size(); ++i)
            if (m_common[i].get_preset_id() == id)
                return static_cast<int>(i);
        return -1;
    }
    void add_coPreset_info(const CJXPtzPresetPoint& point) { m_common.push_back(point); }
    void set_last_changed_coPreset_index(int index) { m_lastChanged = index; }
    int get_last_changed_coPreset_index() const { return m_lastChanged; }
    void ClearPresets()
    {
        m_common.clear();
        m_special.clear();
        m_points.clear();
        m_lastChanged = -1;
    }

private:
    template <class List> static auto At(List& list, int index) -> decltype(&list[0])
    {
        return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)]
                                                                      : nullptr;
    }

    int m_channel = 0;
    bool m_newDevice = false;
    int m_maxPresets = 0;
    int m_specialVersion = 0;
    std::vector<CJXPtzPresetPoint> m_common;
    std::vector<CJXPtzPresetPoint> m_special;
    std::vector<CJXPtzPresetPoint> m_points;
    int m_lastChanged = -1;
};
