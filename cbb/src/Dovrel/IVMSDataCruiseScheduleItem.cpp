#include "Dovrel/IVMSDataCruiseScheduleItem.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataCruiseScheduleItem::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("task_id"), m_taskId)
        .Field(QStringLiteral("start"), m_startMs)
        .Field(QStringLiteral("name"), m_name);
    return io.Ok();
}

IVMSData* IVMSDataCruiseScheduleItem::Clone() const
{
    IVMSDataCruiseScheduleItem* copy = CreateObject();
    copy->Copy(this, 1);
    return copy;
}
