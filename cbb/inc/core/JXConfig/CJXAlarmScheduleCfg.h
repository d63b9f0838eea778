#pragma once

#include "JXConfig/CJXConfigBase.h"
#include "JXConfig/CJXTimePeriod.h"

#include <memory>
#include <vector>

// A device's weekly schedule: per weekday an ordered list of periods. Copies are deep.
class CJXAlarmScheduleCfg : public CJXConfigBase
{
public:
    CJXAlarmScheduleCfg() = default;
    CJXAlarmScheduleCfg(const CJXAlarmScheduleCfg& other);
    CJXAlarmScheduleCfg& operator=(const CJXAlarmScheduleCfg& other);

    // 0 for a day outside 0..6.
    int GetPeriodCount(int day) const;
    // The period, or null outside the day's list; lent, owned by the schedule.
    CJXTimePeriod* GetPeriod(int day, int index);
    const CJXTimePeriod* GetPeriod(int day, int index) const;
    // Takes the period; false (and it is deleted) for a day outside 0..6 or a null period.
    bool AddPeriod(int day, CJXTimePeriod* period);
    void AddPeriod(int day, const CJXTimePeriod& period) { AddPeriod(day, new CJXTimePeriod(period)); }
    void ClearDay(int day);
    void Clear();

    bool operator==(const CJXAlarmScheduleCfg& other) const;
    bool operator!=(const CJXAlarmScheduleCfg& other) const { return !(*this == other); }

private:
    std::vector<std::unique_ptr<CJXTimePeriod>> m_days[JX_WEEKDAY_COUNT];
};
