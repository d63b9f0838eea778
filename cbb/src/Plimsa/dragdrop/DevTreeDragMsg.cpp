/*
 * Describes a dragged device channel as JSON, on top of the source type and ids the base class
 * handles. The base part goes first in both directions, and its failure stops the exchange.
 */
#include "Plimsa/DevTreeDragMsg.h"

namespace
{
const QString kDeviceKey = QStringLiteral("devid");
const QString kIndexKey = QStringLiteral("chnindex");
const QString kNameKey = QStringLiteral("chnname");
} // namespace

DevTreeDragMsg::DevTreeDragMsg(uint32_t deviceId, int channelIndex) : m_devId(deviceId), m_chnIndex(channelIndex)
{
    if (deviceId != 0)
        SetIDs({deviceId});
}

bool DevTreeDragMsg::Exchange(QJsonObject& node, bool save)
{
    if (!JXCDragDropMessage::Exchange(node, save))
        return false;
    if (save) {
        node.insert(kDeviceKey, static_cast<qint64>(m_devId));
        node.insert(kIndexKey, m_chnIndex);
        node.insert(kNameKey, m_chnName);
        return true;
    }
    const double device = node.value(kDeviceKey).toDouble(-1);
    // A missing or non-numeric device id reads as -1 and is refused. The upper limit is the
    // largest uint32_t, checked before the cast because converting a larger double is undefined.
    if (device < 0 || device > 4294967295.0 || !node.value(kIndexKey).isDouble())
        return false;
    m_devId = static_cast<uint32_t>(device);
    m_chnIndex = node.value(kIndexKey).toInt();
    m_chnName = node.value(kNameKey).toString();
    return true;
}

bool DevTreeDragMsg::IsValid() const
{
    const int source = GetSoruceType();
    return m_devId != 0 && (source == Device || source == VideoChannel || source == IpsChannel);
}
