/*
 * Holds what is known about one device as lists of addresses and ports plus single fields, and
 * hands it over to a full device record. Entry 0 of the lists is the main address and port:
 * GetData and GetTextKey read that one. Exchange moves the fields to or from JSON, and goes on
 * only if the base part succeeds.
 */
#include "Dovrel/IVMSDataDEVSrh.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSJsonIO.h"

namespace {
// Keeps lists short: an index far beyond the list is a caller's mistake, not a reason to allocate.
constexpr int kMaxListIndex = 16;
} // namespace

// Grows the list with empty strings up to the index, then overwrites that slot. With an empty list
// and index 2 it appends three strings and sets the last, so entries 0 and 1 stay blank. Negative
// indexes and those from 16 up are ignored without notice.
void IVMSDataDEVSrh::SetAt(QStringList& list, int index, const QString& value)
{
    if (index < 0 || index >= kMaxListIndex)
        return;
    while (list.size() <= index)
        list.append(QString());
    list[index] = value;
}

// Returns 0 for a position the list does not have, which is also the value SetPort fills gaps
// with, so the two cases look the same to the caller.
uint16_t IVMSDataDEVSrh::GetPort(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_ports.size()))
        return 0;
    return static_cast<uint16_t>(m_ports[static_cast<size_t>(index)]);
}

void IVMSDataDEVSrh::SetPort(uint16_t port, int index)
{
    if (index < 0 || index >= kMaxListIndex)
        return;
    if (static_cast<int>(m_ports.size()) <= index)
        m_ports.resize(static_cast<size_t>(index) + 1, 0);
    m_ports[static_cast<size_t>(index)] = port;
}

QString IVMSDataDEVSrh::GetTextKey(int index) const
{
    switch (index) {
    case 0:
        return m_guid;
    case 1:
        return m_mac;
    case 2:
        return GetIP(0);
    default:
        return QString();
    }
}

bool IVMSDataDEVSrh::GetData(IVMSDataDEV* device) const
{
    if (!device)
        return false;
    device->SetName(m_name);
    device->SetType(m_devType);
    device->SetAddress(GetIP(0));
    device->SetIPPort(GetPort(0));
    // The test for 0 keeps a device with neither port known from counting as TLS, since 0 would
    // equal 0.
    device->SetIsTls(m_tlsPort != 0 && GetPort(0) == m_tlsPort);
    device->SetMAC(m_mac);
    device->SetGUID(m_guid);
    device->SetModel(m_model);
    device->SetVersion(m_version);
    device->SetCloudID(m_cloudId);
    device->SetChanNumber(m_chanNumber);
    // An empty protocol or user and a zero id leave the device's own values in place, while the
    // other fields, the password included, overwrite them even when empty.
    if (!m_protocol.isEmpty()) {
        device->SetProtocal(m_protocol);
        device->SetProtocalVS(m_protocol);
    }
    if (!m_user.isEmpty())
        device->SetUser(m_user);
    device->SetPwd(m_pwd);
    if (m_deviceId != 0)
        device->SetID(m_deviceId);
    // Comes after the setters so that it works from the new values.
    device->UpdateDeviceURL();
    return true;
}

bool IVMSDataDEVSrh::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("ips"), m_ips)
        .Field(QStringLiteral("ports"), m_ports)
        .Field(QStringLiteral("tls_port"), m_tlsPort)
        .Field(QStringLiteral("http_port"), m_httpPort)
        .Field(QStringLiteral("onvif_port"), m_onvifPort)
        .Field(QStringLiteral("mac"), m_mac)
        .Field(QStringLiteral("gateways"), m_gateways)
        .Field(QStringLiteral("submasks"), m_subMasks)
        .Field(QStringLiteral("major_dns"), m_majorDns)
        .Field(QStringLiteral("minor_dns"), m_minorDns)
        .Field(QStringLiteral("dhcp"), m_dhcp)
        .Field(QStringLiteral("netcard_ip"), m_netCardIp)
        .Field(QStringLiteral("device_url"), m_deviceUrl)
        .Field(QStringLiteral("device_id"), m_deviceId)
        .Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("password"), m_pwd)
        .Field(QStringLiteral("devtype"), m_devType)
        .Field(QStringLiteral("type_text"), m_typeText)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("model"), m_model)
        .Field(QStringLiteral("cloudid"), m_cloudId)
        .Field(QStringLiteral("version"), m_version)
        .Field(QStringLiteral("guid"), m_guid)
        .Field(QStringLiteral("protocol"), m_protocol)
        .Field(QStringLiteral("chn_num"), m_chanNumber);
    // Kept as "inactive" so that a form without the key reads as activated.
    bool inactive = !m_activated;
    io.Field(QStringLiteral("inactive"), inactive);
    if (!save)
        m_activated = !inactive;
    return io.Ok();
}
