#pragma once

#include "JXConfig/CJXPtzAbbi.h"
#include "JXConfig/CJXPtzPresetPointCfg.h"
#include "JXConfig/CJXPtzTourCfg.h"

#include <cstdint>

// Configuration commands of the PTZ control codes; devices of the new kind (CJXPtzTourAbbi::get_is_new_ptz)
// take the second number of each pair.
enum CJXPtzCfgCommand : int {
    PTZCFG_ABILITY = 0,
    PTZCFG_PRESETS_OLD = 1,
    PTZCFG_ALL_OLD = 2,
    PTZCFG_ALL_NEW = 3,
    PTZCFG_PRESETS_NEW = 4,
    PTZCFG_PRESET_DETAILS = 5,
    PTZCFG_TOURS_OLD = 6,
    PTZCFG_TOURS_NEW = 7,
    PTZCFG_SET_PRESET_OLD = 8,
    PTZCFG_SET_PRESET_NEW = 9,
    PTZCFG_ADD_TOUR_PRESET_OLD = 10,
    PTZCFG_DELETE_PRESET_OLD = 11,
    PTZCFG_DELETE_PRESET_NEW = 12,
    PTZCFG_ADD_TOUR_PRESET_NEW = 13,
    PTZCFG_DELETE_TOUR_PRESET_OLD = 14,
    PTZCFG_DELETE_TOUR_PRESET_NEW = 15,
    PTZCFG_DELETE_TOUR_OLD = 18,
    PTZCFG_DELETE_TOUR_NEW = 19,
};

// The PTZ configuration of a channel: presets, tours and abilities, with the configuration command that a
// read or change names (old and new numbering, see JXDevice.h) and the channel (from 0) it is about.
class CJXPtzAdvCfg : public CJXConfigBase
{
public:
    void set_command(int command) { m_command = command; }
    int get_command() const { return m_command; }
    void set_channelIndex(int channel) { m_channel = channel; }
    int get_channelIndex() const { return m_channel; }
    void SetCamAbility(uint32_t bits) { m_camAbility = bits; }
    uint32_t GetCamAbility() const { return m_camAbility; }
    // Bits 0, 1 and 13: the lens has an iris the operator can open and close.
    void SetCamAbility2(uint32_t bits) { m_camAbility2 = bits; }
    uint32_t GetCamAbility2() const { return m_camAbility2; }

    CJXPtzPresetPointCfg* get_preset_cfg() { return &m_presets; }
    const CJXPtzPresetPointCfg* get_preset_cfg() const { return &m_presets; }
    CJXPtzTourCfg* get_tour_cfg() { return &m_tours; }
    const CJXPtzTourCfg* get_tour_cfg() const { return &m_tours; }
    CJXPtzAbbi* get_ptz_abbi() { return &m_abilities; }
    const CJXPtzAbbi* get_ptz_abbi() const { return &m_abilities; }

private:
    int m_command = 0;
    int m_channel = 0;
    uint32_t m_camAbility = 0;
    uint32_t m_camAbility2 = 0;
    CJXPtzPresetPointCfg m_presets;
    CJXPtzTourCfg m_tours;
    CJXPtzAbbi m_abilities;
};
