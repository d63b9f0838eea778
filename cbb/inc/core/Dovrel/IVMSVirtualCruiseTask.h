#pragma once

#include "Dovrel/IVMSDataCruiseTask.h"

#include <cstdint>

// A running tour of one user on one preview data: a cruise task plus who runs it where.
class IVMSVirtualCruiseTask : public IVMSDataCruiseTask
{
public:
    enum TourType { TOUR_GROUP_SINGLE = 1, TOUR_GROUP_MULTI = 2, TOUR_MONITOR_TASK = 3 };
    // Name of group tours (types 1 and 2).
    static const QString& GroupTourName();

    static IVMSVirtualCruiseTask* CreateObject() { return new IVMSVirtualCruiseTask(); }

    uint32_t GetUser() const { return m_user; }
    void SetUser(uint32_t userId) { m_user = userId; }
    // Id of the page's preview data (2561).
    uint32_t GetPremeta() const { return m_premeta; }
    void SetPremeta(uint32_t id) { m_premeta = id; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // Task id for type 3, else 0.
    uint32_t GetBindTaskID() const { return m_bindTaskId; }
    void SetBindTaskID(uint32_t id) { m_bindTaskId = id; }
    bool IsRunning() const { return m_running; }
    void SetRuning(bool running) { m_running = running; }
    int GetGridCount() const { return m_gridCount; }
    void SetGridCount(int count) { m_gridCount = count; }

    bool Exchange(QJsonObject& node, bool save) override;
    int GetTextKeyNum() const override { return 0; }
    int GetRelateObjectNum() const override { return 3; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    IVMSVirtualCruiseTask() : IVMSDataCruiseTask(VMS_OBJ_VIRTUAL_CRUISE_TASK) {}
    ~IVMSVirtualCruiseTask() override = default;

private:
    uint32_t m_user = 0;
    uint32_t m_premeta = 0;
    int m_type = TOUR_GROUP_SINGLE;
    uint32_t m_bindTaskId = 0;
    bool m_running = false;
    int m_gridCount = 0;
};
