/*
 * Holds in memory what one device reported to a network search, as plain values written through
 * setters and read through getters. Addresses, gateways, masks and name servers are lists picked
 * by index, while the remaining network and identity fields, apart from the ports read by index,
 * have one value for the device. Once the setters have run, GetData carries the result over to a
 * device record, and Exchange ties the same fields to a JSON object, with save choosing the
 * direction. The setters store values without checking them against each other.
 */
#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// A forward declaration is enough because GetData takes only a pointer; code that uses the
// record's members must include its full definition.
class IVMSDataDEV;

// A device that answered the LAN probe; never stored.
class IVMSDataDEVSrh : public IVMSData
{
public:
    // The constructor and destructor are protected, so code outside the class can neither put this
    // object on the stack nor delete it through this type.
    static IVMSDataDEVSrh* CreateObject() { return new IVMSDataDEVSrh(); }

    // Fills a device record from the answer: name, type, first address and port, TLS, identity, the
    // credentials given for the search; then the record's addresses.
    bool GetData(IVMSDataDEV* device) const;

    // QStringList::value answers an empty string for an index out of range, so with one address
    // stored GetIP(1) is empty and needs no check before the call.
    QString GetIP(int index = 0) const { return m_ips.value(index); }
    // flags has no effect here; only the index decides which entry is written.
    void SetIP(const QString& ip, int index = 0, int flags = 0) { SetAt(m_ips, index, ip); }
    // Counts the address list only. The other lists grow separately, so an index below this count
    // can still give an empty gateway or mask.
    int GetIPCount() const { return m_ips.size(); }
    uint16_t GetPort(int index = 0) const;
    void SetPort(uint16_t port, int index = 0);
    uint16_t GetTlsPort() const { return m_tlsPort; }
    void SetTlsPort(uint16_t port) { m_tlsPort = port; }
    uint16_t GetHttpPort() const { return m_httpPort; }
    void SetHttpPort(uint16_t port) { m_httpPort = port; }
    uint16_t GetOnvifPort() const { return m_onvifPort; }
    void SetOnvifPort(uint16_t port) { m_onvifPort = port; }
    // Answers a reference to the member, not a copy: a later SetMacAddr changes what the caller
    // sees, and the reference ends with the object.
    const QString& GetMacAddr() const { return m_mac; }
    void SetMacAddr(const QString& mac) { m_mac = mac; }
    QString GetGateway(int index = 0) const { return m_gateways.value(index); }
    void SetGateway(const QString& gateway, int index = 0, int flags = 0)
    {
        SetAt(m_gateways, index, gateway);
    }
    QString GetSubMask(int index = 0) const { return m_subMasks.value(index); }
    void SetSubMask(const QString& mask, int index = 0) { SetAt(m_subMasks, index, mask); }
    QString GetMajorDNS(int index = 0) const { return m_majorDns.value(index); }
    void setMajorDNS(const QString& dns, int index = 0, int flags = 0) { SetAt(m_majorDns, index, dns); }
    QString GetMinorDNS(int index = 0) const { return m_minorDns.value(index); }
    void setMinorDNS(const QString& dns, int index = 0, int flags = 0) { SetAt(m_minorDns, index, dns); }
    // 0 not reported, 1 on, other values off.
    int GetDHCP(int index = 0) const { return m_dhcp; }
    // Kept once for the device; GetDHCP ignores its index, so GetDHCP(0) and GetDHCP(3) answer the
    // same value.
    void SetDHCP(int dhcp) { m_dhcp = dhcp; }
    const QString& GetNetWorkCardIP() const { return m_netCardIp; }
    void SetNetWorkCardIP(const QString& ip) { m_netCardIp = ip; }
    const QString& GetDeviceURL() const { return m_deviceUrl; }
    void SetDeviceURL(const QString& url) { m_deviceUrl = url; }
    uint32_t GetDeviceID() const { return m_deviceId; }
    void SetDeviceID(uint32_t id) { m_deviceId = id; }
    const QString& GetSrhUsr() const { return m_user; }
    void SetSrhUsr(const QString& user) { m_user = user; }
    const QString& GetSrhPwd() const { return m_pwd; }
    void SetSrhPwd(const QString& pwd) { m_pwd = pwd; }
    uint16_t GetDevType() const { return m_devType; }
    void SetDevType(uint16_t type) { m_devType = type; }
    const QString& GetTypeText() const { return m_typeText; }
    void SetTypeText(const QString& text) { m_typeText = text; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetModel() const { return m_model; }
    void SetModel(const QString& model) { m_model = model; }
    const QString& GetCloudID() const { return m_cloudId; }
    void SetCloudID(const QString& id) { m_cloudId = id; }
    const QString& GetVersion() const { return m_version; }
    void SetVersion(const QString& version) { m_version = version; }
    const QString& GetGUID() const { return m_guid; }
    void SetGUID(const QString& guid) { m_guid = guid; }
    const QString& GetProtocol() const { return m_protocol; }
    void SetProtocol(const QString& protocol) { m_protocol = protocol; }
    int GetChanNumber() const { return m_chanNumber; }
    void SetChanNumber(int count) { m_chanNumber = count; }
    // Whether the device has its first password, as the probe answered; a JSON form without "inactive"
    // reads as activated.
    bool IsActivated() const { return m_activated; }
    void SetActivated(bool activated) { m_activated = activated; }

    bool Exchange(QJsonObject& node, bool save) override;
    // Keep this count in step with the indexes that GetTextKey answers.
    int GetTextKeyNum() const override { return 3; }
    QString GetTextKey(int index) const override;

protected:
    IVMSDataDEVSrh() : IVMSData(VMS_OBJ_DEV_SEARCH) {}
    ~IVMSDataDEVSrh() override = default;

private:
    // Static and given the list by reference, so the five text lists share one rule for writing at
    // an index; a change here affects them all.
    static void SetAt(QStringList& list, int index, const QString& value);

    QStringList m_ips;
    std::vector<uint32_t> m_ports;
    uint16_t m_tlsPort = 0;
    uint16_t m_httpPort = 0;
    uint16_t m_onvifPort = 0;
    QString m_mac;
    QStringList m_gateways;
    QStringList m_subMasks;
    QStringList m_majorDns;
    QStringList m_minorDns;
    int m_dhcp = 0;
    QString m_netCardIp;
    QString m_deviceUrl;
    uint32_t m_deviceId = 0;
    QString m_user;
    QString m_pwd;
    uint16_t m_devType = 0;
    QString m_typeText;
    QString m_name;
    QString m_model;
    QString m_cloudId;
    QString m_version;
    QString m_guid;
    QString m_protocol;
    int m_chanNumber = 0;
    // Starts as true to agree with the JSON rule above: a device counts as activated until
    // something says otherwise.
    bool m_activated = true;
};

using IVMSDataDEVSrhPtr = IVMSDataDEVSrh*;
