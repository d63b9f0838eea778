/*
 * Carries the two cruise ids through the drag message's JSON in both directions, after the base
 * fields; a failing base stops either direction, and an id missing on reading becomes 0.
 */
#include "cruise/drag/CruiseDragDropMSg.h"

bool CruiseDragDropMSg::Exchange(QJsonObject& node, bool save)
{
    if (!JXCDragDropMessage::Exchange(node, save))
        return false;
    if (save) {
        node.insert(QStringLiteral("scheduleid"), m_scheduleId);
        node.insert(QStringLiteral("taskid"), m_taskId);
        return true;
    }
    m_scheduleId = node.value(QStringLiteral("scheduleid")).toInt(0);
    m_taskId = node.value(QStringLiteral("taskid")).toInt(0);
    return true;
}

int CruiseDragDropMSg::GetSourceType() const
{
    const int type = GetSoruceType();
    return type == kTask || type == kPlan ? type : kNoSource;
}
