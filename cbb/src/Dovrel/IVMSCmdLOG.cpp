/*
 * Exchanges a kind, a start and end time and a class mask with JSON, passing the times through
 * local tick counts.
 */
#include "Dovrel/IVMSCmdLOG.h"

#include "Dovrel/VMSJsonIO.h"

#include <utility>

bool IVMSCmdLOG::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    // the times travel as their milliseconds since the epoch (UTC fields), 0 for an empty time
    int64_t start = m_item.start.IsEmpty() ? 0 : m_item.start.GetTicks();
    int64_t end = m_item.end.IsEmpty() ? 0 : m_item.end.GetTicks();
    io.Field(QStringLiteral("kind"), m_item.kind)
        .Field(QStringLiteral("start"), start)
        .Field(QStringLiteral("end"), end)
        .Field(QStringLiteral("class_mask"), m_item.classMask);
    // The times are set back only once the fields were read without error, so a failed read leaves
    // both as they were. Since 0 marks an empty time, it calls Empty() instead of setting the
    // epoch.
    if (!save && io.Ok()) {
        for (auto [ticks, time] : {std::pair{start, &m_item.start}, std::pair{end, &m_item.end}}) {
            if (ticks == 0)
                time->Empty();
            else
                time->SetTicks(ticks);
        }
    }
    return io.Ok();
}
