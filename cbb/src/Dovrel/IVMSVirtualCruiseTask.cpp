/*
 * Adds an owner, a preview and a bound task to a cruise task, stores them as JSON after the
 * inherited fields, and reports them as relations.
 */
#include "Dovrel/IVMSVirtualCruiseTask.h"

#include "Dovrel/VMSJsonIO.h"

const QString& IVMSVirtualCruiseTask::GroupTourName()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const QString name = QStringLiteral("virtual-cruzie-task");
    return name;
}

bool IVMSVirtualCruiseTask::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSDataCruiseTask::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("premeta"), m_premeta)
        .Field(QStringLiteral("tour_type"), m_type)
        .Field(QStringLiteral("bind_task"), m_bindTaskId)
        .Field(QStringLiteral("running"), m_running)
        .Field(QStringLiteral("grid_count"), m_gridCount);
    return io.Ok();
}

uint32_t IVMSVirtualCruiseTask::GetRelateObjectID(int index) const
{
    // Order matters to callers that walk the relations by index: user, preview, then bound task.
    // Each type needs its case in GetRelateDataID, and an index outside 0 to 2 gives 0.
    static const uint32_t types[] = {VMS_OBJ_USR, VMS_OBJ_PRE, VMS_OBJ_CRUISE_TASK};
    return index >= 0 && index < 3 ? types[index] : 0;
}

uint32_t IVMSVirtualCruiseTask::GetRelateDataID(uint32_t objectType) const
{
    switch (objectType) {
    case VMS_OBJ_USR:
        return m_user;
    case VMS_OBJ_PRE:
        return m_premeta;
    case VMS_OBJ_CRUISE_TASK:
        return m_bindTaskId;
    default:
        return 0;
    }
}
