#pragma once

#include "Dovrel/IVMSData.h"
#include "JXBase/CJXTime.h"

#include <QString>

#include <cstdint>

// One entry of a cruise plan: which task starts when.
class IVMSDataCruiseScheduleItem : public IVMSData
{
public:
    static IVMSDataCruiseScheduleItem* CreateObject() { return new IVMSDataCruiseScheduleItem(); }

    uint32_t GetTaskID() const { return m_taskId; }
    void SetTaskID(uint32_t id) { m_taskId = id; }
    // Start on the editing day (local date and time); plans compare it by hour, minute and second.
    const CJXTime& GetStartTime() const { return m_start; }
    void SetStartTime(const CJXTime& start) { m_start = start; }
    // The task's name.
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    bool Exchange(QJsonObject& node, bool save) override;
    IVMSData* Clone() const override;

protected:
    IVMSDataCruiseScheduleItem() : IVMSData(0) {}
    ~IVMSDataCruiseScheduleItem() override = default;

private:
    uint32_t m_taskId = 0;
    CJXTime m_start;
    QString m_name;
};
