#pragma once

#include "Plimsa/JXCDragDropMessage.h"

// The drag message that names a cruise task (source type 0) or a plan (1), with the ids under
// "scheduleid" and "taskid".
class CruiseDragDropMSg : public JXCDragDropMessage
{
public:
    enum Source { kTask = 0, kPlan = 1 };

    CruiseDragDropMSg() = default;
    bool Exchange(QJsonObject& node, bool save) override;
    // 0 or 1; -1 for any other stored value.
    int GetSourceType() const;
    void SetScheduleID(int id) { m_scheduleId = id; }
    void SetTaskID(int id) { m_taskId = id; }
    int GetScheduleID() const { return m_scheduleId; }
    int GetTaskID() const { return m_taskId; }

protected:
    ~CruiseDragDropMSg() override = default;

private:
    int m_scheduleId = 0;
    int m_taskId = 0;
};
