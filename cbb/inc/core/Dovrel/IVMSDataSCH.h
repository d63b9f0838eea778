#pragma once

#include "Dovrel/IVMSData.h"

#include <cstdint>
#include <vector>

// A weekly schedule: per day (0 Sunday … 6 Saturday) periods in seconds from midnight.
class IVMSDataSCH : public IVMSData
{
public:
    static constexpr int kDays = 7;
    static constexpr uint32_t kDaySeconds = 24 * 60 * 60;

    struct tag_ITEMSCH
    {
        uint32_t start = 0;
        uint32_t end = 0;
    };

    static IVMSDataSCH* CreateObject() { return new IVMSDataSCH(); }

    // Periods of one day; an empty list for a day outside 0..6.
    const std::vector<tag_ITEMSCH>& GetSchedule(int day) const;
    // Appends start .. start + length; false for a bad day, a non-positive length or one past midnight.
    bool Add(int day, uint32_t start, int32_t length);
    bool IsEmpty() const;

    bool Exchange(QJsonObject& node, bool save) override;
    void Clear() override;

protected:
    IVMSDataSCH() : IVMSData(0) {}
    ~IVMSDataSCH() override = default;

private:
    std::vector<tag_ITEMSCH> m_days[kDays];
};
