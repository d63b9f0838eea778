/*
 * Holds a channel's PTZ limits as plain numbers, stored as given; a range is set with both ends in
 * one call. Until the setters run, the counts are 0 while speed and dwell time already have usable
 * ranges.
 */
#pragma once

#include <cstdint>

// The PTZ abilities of a channel: how many tours and patrols it keeps and the ranges of a tour preset.
class CJXPtzAbbi
{
public:
    uint16_t Get_MaxTourNum() const { return m_maxTours; }
    void Set_MaxTourNum(uint16_t count) { m_maxTours = count; }
    int Get_MaxSelfStudyNum() const { return m_maxPatrols; }
    void Set_MaxSelfStudyNum(int count) { m_maxPatrols = count; }
    int Get_MaxPresetNumPerTour() const { return m_maxPerTour; }
    void Set_MaxPresetNumPerTour(int count) { m_maxPerTour = count; }
    int Get_SpeedChangeable() const { return m_speedChangeable; }
    void Set_SpeedChangeable(int on) { m_speedChangeable = on; }
    int Get_MinPresetSpeed() const { return m_minSpeed; }
    int Get_MaxPresetSpeed() const { return m_maxSpeed; }
    // Replaces both ends, so pass the current one too when changing only the other. The default
    // speed is separate: after a range of 1 to 4 it stays 5 until Set_DefaultTourSpeedValue is
    // called.
    void Set_PresetSpeedRange(int minimum, int maximum)
    {
        m_minSpeed = minimum;
        m_maxSpeed = maximum;
    }
    int Get_MinDwellTime() const { return m_minDwell; }
    int Get_MaxDwellTime() const { return m_maxDwell; }
    void Set_DwellTimeRange(int minimum, int maximum)
    {
        m_minDwell = minimum;
        m_maxDwell = maximum;
    }
    int Get_DefaultTourSpeedValue() const { return m_defaultSpeed; }
    void Set_DefaultTourSpeedValue(int speed) { m_defaultSpeed = speed; }

private:
    uint16_t m_maxTours = 0;
    int m_maxPatrols = 0;
    int m_maxPerTour = 0;
    int m_speedChangeable = 0;
    int m_minSpeed = 1;
    int m_maxSpeed = 8;
    int m_minDwell = 1;
    int m_maxDwell = 60;
    int m_defaultSpeed = 5;
};
