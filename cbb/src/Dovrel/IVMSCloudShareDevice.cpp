/*
 * Carries a cloud share record and the sub-device records it holds to and from JSON. Exchange
 * serves both directions: the base stage checks the type, VMSJsonIO moves the plain fields, and
 * the "sub_devs" array is then walked by hand, one child object per sub-device.
 */
#include "Dovrel/IVMSCloudShareDevice.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

void IVMSCloudShareDevice::AddSubDev(IVMSCloudShareSubDevice* sub)
{
    if (sub)
        m_subDevs.push_back(RefPtr<IVMSCloudShareSubDevice>::Share(sub));
}

void IVMSCloudShareDevice::Clear()
{
    // The base Clear loads a nearly empty node through Exchange, which normally empties the list
    // already; clearing it again below covers an Exchange that returned early.
    IVMSData::Clear();
    m_subDevs.clear();
}

bool IVMSCloudShareDevice::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("deviceid"), m_deviceId)
        .Field(QStringLiteral("accountid"), m_accountId)
        .Field(QStringLiteral("account"), m_account)
        .Field(QStringLiteral("share_mode"), m_shareMode)
        .Field(QStringLiteral("powers"), m_powers)
        .Field(QStringLiteral("weekdays"), m_weekdays)
        .Field(QStringLiteral("periods"), m_periods)
        .Field(QStringLiteral("share_state"), m_shareState)
        .Field(QStringLiteral("isrq_device"), m_isrqDevice);
    const QString subsKey = QStringLiteral("sub_devs");
    if (save) {
        QJsonArray array;
        for (const auto& sub : m_subDevs) {
            QJsonObject child;
            sub->Exchange(child, true);
            array.append(child);
        }
        node.insert(subsKey, array);
        return io.Ok();
    }
    if (!io.Ok())
        return false;
    const QJsonValue raw = node.value(subsKey);
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    m_subDevs.clear();
    for (const QJsonValue& entry : raw.toArray()) {
        QJsonObject child = entry.toObject();
        RefPtr<IVMSCloudShareSubDevice> sub(IVMSCloudShareSubDevice::CreateObject());
        // toObject() turns a non-object into an empty object, which could pass as a blank
        // sub-device, so the kind of the entry itself is tested too.
        if (!entry.isObject() || !sub->Exchange(child, false))
            return false;
        m_subDevs.push_back(sub);
    }
    return true;
}
