#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <vector>

class IVMSArray;

// A cloud account: log-in data, switches, state and the devices it brought in.
class IVMSDataCloud : public IVMSData
{
public:
    static constexpr int kPlatformUnknown = -1;
    // AddDevice results.
    static constexpr int kAddDuplicate = -1;
    static constexpr int kAddNeedsSync = -2;

    static IVMSDataCloud* CreateObject() { return new IVMSDataCloud(); }

    const QString& GetUser() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    const QString& GetPwd() const { return m_pwd; }
    void SetPwd(const QString& pwd) { m_pwd = pwd; }
    bool IsGuest() const { return m_user.startsWith(QLatin1String("Guest")); }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // Platform 1 or 2; -1 until found.
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    // 0 disabled, 1 logged in, 2 locked, 3 other failure, 4 verification, 5 password changed, 6 time-out.
    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = status; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool GetAutoLogin() const { return m_autoLogin; }
    void SetAutoLogin(bool on) { m_autoLogin = on; }
    bool GetSavePassword() const { return m_savePassword; }
    void SetSavePassword(bool on) { m_savePassword = on; }
    bool GetPwdChanged() const { return m_pwdChanged; }
    void SetPwdChanged(bool changed) { m_pwdChanged = changed; }
    int GetTotalDevice() const { return static_cast<int>(m_devices.size()); }
    const std::vector<RefPtr<IVMSDataCloudDev>>& GetDevices() const { return m_devices; }
    void ClearDevices() { m_devices.clear(); }

    // The account's session with the cloud (its connection object), in memory only and shared by the
    // record's copies. Made on first use from the record's user name and password, which it follows.
    VMSCloudAccount* GetAccount() const;
    void SetAccount(VMSCloudAccount* account) { m_account = RefPtr<VMSCloudAccount>::Share(account); }

    // Adds clones of the array's devices (IVMSDataCloudDev): 0 added, -1 when one of them is already
    // held (nothing added), -2 when the account is not stored yet (no id) and must be synchronised first.
    int AddDevice(const IVMSArray* devices);

    bool Exchange(QJsonObject& node, bool save) override;
    bool Copy(const IVMSData* source, int mode = 1) override;
    void Clear() override;
    int GetTextKeyNum() const override { return 1; }
    QString GetTextKey(int index) const override { return index == 0 ? m_user : QString(); }

protected:
    IVMSDataCloud() : IVMSData(VMS_OBJ_CLOUD) {}
    ~IVMSDataCloud() override = default;

private:
    QString m_user;
    QString m_pwd;
    QString m_name;
    int m_type = kPlatformUnknown;
    int m_status = 0;
    bool m_enabled = true;
    bool m_autoLogin = false;
    bool m_savePassword = false;
    bool m_pwdChanged = false;
    std::vector<RefPtr<IVMSDataCloudDev>> m_devices;
    mutable RefPtr<VMSCloudAccount> m_account;
};
