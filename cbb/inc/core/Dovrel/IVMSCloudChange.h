#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// A change request for a cloud account (user name, password, enabled), kept by the server.
class IVMSCloudChange : public IVMSData
{
public:
    static IVMSCloudChange* CreateObject() { return new IVMSCloudChange(); }

    uint32_t GetAccountId() const { return m_accountId; }
    void SetAccountId(uint32_t id) { m_accountId = id; }
    const QString& GetAccount() const { return m_account; }
    void SetAccount(const QString& user) { m_account = user; }
    const QString& GetAccountPwd() const { return m_accountPwd; }
    void SetAccoundPwd(const QString& pwd) { m_accountPwd = pwd; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Client user id, or 0.
    uint32_t GetUserId() const { return m_userId; }
    void SetUserId(uint32_t id) { m_userId = id; }
    bool GetPwdCHG() const { return m_pwdChanged; }
    void SetPwdCHG(bool changed) { m_pwdChanged = changed; }

    bool Exchange(QJsonObject& node, bool save) override;
    int GetRelateObjectNum() const override { return 1; }
    uint32_t GetRelateObjectID(int index) const override
    {
        return index == 0 ? static_cast<uint32_t>(VMS_OBJ_CLOUD) : 0u;
    }
    uint32_t GetRelateDataID(uint32_t objectType) const override
    {
        return objectType == VMS_OBJ_CLOUD ? m_accountId : 0;
    }

protected:
    IVMSCloudChange() : IVMSData(VMS_OBJ_CLOUD_CHANGE) {}
    ~IVMSCloudChange() override = default;

private:
    uint32_t m_accountId = 0;
    QString m_account;
    QString m_accountPwd;
    bool m_enabled = true;
    uint32_t m_userId = 0;
    bool m_pwdChanged = false;
};
