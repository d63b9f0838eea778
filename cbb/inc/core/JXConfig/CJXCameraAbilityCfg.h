#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <cstdint>

// What the camera of a channel (from 0) can do, as two bit words.
class CJXCameraAbilityCfg : public CJXConfigBase
{
public:
    void SetChannelNo(int channel) { m_channel = channel; }
    int GetChannelNo() const { return m_channel; }
    uint32_t GetCamAbility() const { return m_ability; }
    uint32_t GetCamAbility2() const { return m_ability2; }
    void SetCamAbility(uint32_t bits) { m_ability = bits; }
    void SetCamAbility2(uint32_t bits) { m_ability2 = bits; }

private:
    int m_channel = 0;
    uint32_t m_ability = 0;
    uint32_t m_ability2 = 0;
};
