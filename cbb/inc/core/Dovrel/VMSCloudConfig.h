#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

class IVMSDataDEV;

// Cloud server configuration of one platform (1 or 2).
class VMSCloudConfig : public IVMSData
{
public:
    static VMSCloudConfig* CreateObject() { return new VMSCloudConfig(); }

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const QString& GetServer() const { return m_server; }
    void SetServer(const QString& server) { m_server = server; }
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }
    const QString& GetAccount() const { return m_account; }
    void SetAccount(const QString& account) { m_account = account; }
    const QString& GetAccountPwd() const { return m_accountPwd; }
    void SetAccountPwd(const QString& pwd) { m_accountPwd = pwd; }

    // Access URL of a cloud device through this platform:
    // "tovi://<user>:*****@<server>:<port>/cloudid=<cloud ID>"; the device's password replaces the "*****"
    // only when an address is used. False without a server or cloud ID.
    bool GetCloudidUrl(const IVMSDataDEV* device, QString& url, const QString& user) const;

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    VMSCloudConfig() : IVMSData(VMS_OBJ_CLOUD_CONFIG) {}
    ~VMSCloudConfig() override = default;

private:
    int m_type = 0;
    QString m_server;
    uint16_t m_port = 0;
    QString m_account;
    QString m_accountPwd;
};
