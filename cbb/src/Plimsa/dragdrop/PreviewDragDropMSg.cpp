/*
 * Adds a group id and flags to the base drag message in JSON, and accepts only some source types
 * as valid, each with at least one id.
 */
#include "Plimsa/PreviewDragDropMSg.h"

namespace
{
const QString kGroupKey = QStringLiteral("groupid");
const QString kFlagsKey = QStringLiteral("flags");
} // namespace

bool PreviewDragDropMSg::Exchange(QJsonObject& node, bool save)
{
    if (!JXCDragDropMessage::Exchange(node, save))
        return false;
    if (save) {
        node.insert(kGroupKey, static_cast<qint64>(m_groupId));
        node.insert(kFlagsKey, m_flags);
        return true;
    }
    // Both keys are optional here: a missing group or flags value reads as 0, while a group
    // outside the uint32_t range fails the load.
    const double group = node.value(kGroupKey).toDouble(0);
    if (group < 0 || group > 4294967295.0)
        return false;
    m_groupId = static_cast<uint32_t>(group);
    m_flags = node.value(kFlagsKey).toInt(0);
    return true;
}

bool PreviewDragDropMSg::IsValid() const
{
    switch (GetSoruceType()) {
    case Group:
    case VideoItems:
    case AlarmInItems:
    case MapBinder:
    case SavedView:
        return !GetIDs().isEmpty();
    default:
        return false;
    }
}
