/*
 * Holds a list of alarm periods for each day of the week, with days numbered from 0. The lists own
 * their periods, so copying duplicates each one, and a pointer from GetPeriod is valid until its
 * day is cleared or the schedule is assigned to.
 */
#include "JXConfig/CJXAlarmScheduleCfg.h"

namespace {
bool ValidDay(int day)
{
    return day >= 0 && day < JX_WEEKDAY_COUNT;
}
} // namespace

CJXAlarmScheduleCfg::CJXAlarmScheduleCfg(const CJXAlarmScheduleCfg& other) : CJXConfigBase(other)
{
    *this = other;
}

CJXAlarmScheduleCfg& CJXAlarmScheduleCfg::operator=(const CJXAlarmScheduleCfg& other)
{
    // Without this check the clearing below would destroy the very periods to be copied.
    if (this == &other)
        return *this;
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        m_days[day].clear();
        for (const auto& period : other.m_days[day])
            m_days[day].push_back(std::make_unique<CJXTimePeriod>(*period));
    }
    return *this;
}

int CJXAlarmScheduleCfg::GetPeriodCount(int day) const
{
    return ValidDay(day) ? static_cast<int>(m_days[day].size()) : 0;
}

CJXTimePeriod* CJXAlarmScheduleCfg::GetPeriod(int day, int index)
{
    if (!ValidDay(day) || index < 0 || index >= static_cast<int>(m_days[day].size()))
        return nullptr;
    return m_days[day][static_cast<size_t>(index)].get();
}

const CJXTimePeriod* CJXAlarmScheduleCfg::GetPeriod(int day, int index) const
{
    return const_cast<CJXAlarmScheduleCfg*>(this)->GetPeriod(day, index);
}

// Takes ownership in either case: a period refused for its day is deleted, so the caller must not
// use it after false.
bool CJXAlarmScheduleCfg::AddPeriod(int day, CJXTimePeriod* period)
{
    std::unique_ptr<CJXTimePeriod> owned(period);
    if (!owned || !ValidDay(day))
        return false;
    m_days[day].push_back(std::move(owned));
    return true;
}

void CJXAlarmScheduleCfg::ClearDay(int day)
{
    if (ValidDay(day))
        m_days[day].clear();
}

void CJXAlarmScheduleCfg::Clear()
{
    for (auto& day : m_days)
        day.clear();
}

// The order within a day counts: the same periods added in another order compare unequal.
bool CJXAlarmScheduleCfg::operator==(const CJXAlarmScheduleCfg& other) const
{
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        if (m_days[day].size() != other.m_days[day].size())
            return false;
        for (size_t i = 0; i < m_days[day].size(); ++i) {
            if (*m_days[day][i] != *other.m_days[day][i])
                return false;
        }
    }
    return true;
}
