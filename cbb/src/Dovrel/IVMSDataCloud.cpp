/*
 * Represents a cloud login together with the devices that belong to it. Name, credentials, options
 * and devices travel through Exchange, while the account object is made on first use from the
 * stored user and password and is not serialized. Devices added from outside are cloned, so the
 * record has its own copies, and Copy restores device state that JSON does not carry.
 */
#include "Dovrel/IVMSDataCloud.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

#include <algorithm>

// Creates the account on first use and later keeps the same object, updating its credentials when
// user or password changed. The record holds on to the account, so the returned pointer is not the
// caller's to free.
VMSCloudAccount* IVMSDataCloud::GetAccount() const
{
    if (!m_account)
        m_account.reset(VMSCloudAccount::Create(m_user, m_pwd));
    else if (m_account->GetUser() != m_user || m_account->GetPwd() != m_pwd)
        m_account->SetCredentials(m_user, m_pwd);
    return m_account.get();
}

// Adds clones of the given devices, all or none. A cloud id already held, or repeated within the
// batch, returns kAddDuplicate with m_devices unchanged: for a batch A, B, A the first two clones
// are dropped with the local list. Entries of another type are skipped, and a null array adds
// nothing and returns 0. The record must already have a nonzero id.
int IVMSDataCloud::AddDevice(const IVMSArray* devices)
{
    if (GetID() == 0)
        return kAddNeedsSync;
    std::vector<RefPtr<IVMSDataCloudDev>> added;
    for (int i = 0; devices && i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataCloudDev*>(devices->At(i));
        if (!device)
            continue;
        const auto same = [device](const RefPtr<IVMSDataCloudDev>& held) {
            return held->GetCloudId() == device->GetCloudId();
        };
        if (std::any_of(m_devices.begin(), m_devices.end(), same) ||
            std::any_of(added.begin(), added.end(), same))
            return kAddDuplicate;
        added.emplace_back(static_cast<IVMSDataCloudDev*>(device->Clone()));
    }
    m_devices.insert(m_devices.end(), added.begin(), added.end());
    return 0;
}

bool IVMSDataCloud::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("password"), m_pwd)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("platform"), m_type)
        .Field(QStringLiteral("status"), m_status)
        .Field(QStringLiteral("enabled"), m_enabled)
        .Field(QStringLiteral("auto_login"), m_autoLogin)
        .Field(QStringLiteral("save_pwd"), m_savePassword)
        .Field(QStringLiteral("pwd_changed"), m_pwdChanged);
    const QString devicesKey = QStringLiteral("devices");
    if (save) {
        QJsonArray array;
        for (const auto& device : m_devices) {
            QJsonObject child;
            device->Exchange(child, true);
            array.append(child);
        }
        node.insert(devicesKey, array);
        return io.Ok();
    }
    if (!io.Ok())
        return false;
    const QJsonValue raw = node.value(devicesKey);
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    // The old list goes only after the plain fields and the array's kind were accepted. A missing
    // or null "devices" key leaves the list empty.
    m_devices.clear();
    for (const QJsonValue& entry : raw.toArray()) {
        QJsonObject child = entry.toObject();
        RefPtr<IVMSDataCloudDev> device(IVMSDataCloudDev::CreateObject());
        if (!entry.isObject() || !device->Exchange(child, false))
            return false;
        m_devices.push_back(device);
    }
    return true;
}

bool IVMSDataCloud::Copy(const IVMSData* source, int mode)
{
    // The base Copy clears the target before it reads the source, so copying a record onto itself
    // has to stop here.
    if (source == this)
        return true;
    if (!IVMSData::Copy(source, mode))
        return false;
    const auto* other = static_cast<const IVMSDataCloud*>(source);
    // Must follow the base Copy, whose Clear drops the account. Both records then refer to the
    // same account object.
    m_account = other->m_account;
    // The base Copy has already built devices from JSON, but without their token, user and
    // password. They are replaced by clones, which do carry these.
    m_devices.clear();
    for (const auto& device : other->m_devices)
        m_devices.emplace_back(static_cast<IVMSDataCloudDev*>(device->Clone()));
    return true;
}

void IVMSDataCloud::Clear()
{
    IVMSData::Clear();
    m_devices.clear();
    m_account.reset();
}
