/*
 * Stores a plan item's task id, name and start time, converting the start between CJXTime and
 * epoch milliseconds.
 */
#include "Dovrel/IVMSDataCruiseScheduleItem.h"

#include "Dovrel/VMSJsonIO.h"

#include <QDateTime>

bool IVMSDataCruiseScheduleItem::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    // stored as milliseconds since the epoch, as plans were always stored
    const QDateTime start = m_start.ToQDateTime();
    // An invalid start is written as 0, since it has no millisecond value. When loading, this is
    // just the starting value that Field fills in.
    int64_t startMs = save && start.isValid() ? start.toMSecsSinceEpoch() : 0;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("task_id"), m_taskId)
        .Field(QStringLiteral("start"), startMs)
        .Field(QStringLiteral("name"), m_name);
    if (!save)
        m_start = CJXTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(startMs).toLocalTime());
    return io.Ok();
}

IVMSData* IVMSDataCruiseScheduleItem::Clone() const
{
    IVMSDataCruiseScheduleItem* copy = CreateObject();
    copy->Copy(this, 1);
    return copy;
}
