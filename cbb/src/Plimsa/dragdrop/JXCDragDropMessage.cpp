/*
 * Writes a drag's source type and id list to a JSON object, or reads them back, as save decides.
 * Derived messages call this first and then add their own keys.
 */
#include "Plimsa/JXCDragDropMessage.h"

#include <QJsonArray>

namespace
{
const QString kSourceKey = QStringLiteral("source");
const QString kIdsKey = QStringLiteral("ids");
} // namespace

bool JXCDragDropMessage::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        node.insert(kSourceKey, m_sourceType);
        QJsonArray ids;
        for (uint32_t id : m_ids)
            ids.append(static_cast<qint64>(id));
        node.insert(kIdsKey, ids);
        return true;
    }
    const QJsonValue source = node.value(kSourceKey);
    if (!source.isDouble())
        return false;
    m_sourceType = source.toInt(kNoSource);
    m_ids.clear();
    const QJsonValue ids = node.value(kIdsKey);
    // The id list may be absent, which reads as an empty list; any other non-array fails.
    if (ids.isUndefined())
        return true;
    if (!ids.isArray())
        return false;
    for (const QJsonValue& id : ids.toArray()) {
        const double value = id.toDouble(-1);
        if (value < 0 || value > 4294967295.0)
            return false;
        // When a later id is refused, the ids read before it stay in m_ids.
        m_ids.append(static_cast<uint32_t>(value));
    }
    return true;
}
