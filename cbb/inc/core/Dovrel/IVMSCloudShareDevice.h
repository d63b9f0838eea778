#pragma once

#include "Dovrel/IVMSCloudShareSubDevice.h"
#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <vector>

// A share of a cloud device with another account, as the cloud library returns it.
class IVMSCloudShareDevice : public IVMSData
{
public:
    enum ShareState { SHARE_WAITING = 0, SHARE_SHARED = 1, SHARE_IGNORED = 2 };

    static IVMSCloudShareDevice* CreateObject() { return new IVMSCloudShareDevice(); }

    const QString& GetDeviceid() const { return m_deviceId; }
    void SetDeviceid(const QString& id) { m_deviceId = id; }
    const QString& GetAccountid() const { return m_accountId; }
    void SetAccountid(const QString& id) { m_accountId = id; }
    const QString& GetAccount() const { return m_account; }
    void SetAccount(const QString& account) { m_account = account; }
    // "whole" or "subdev".
    const QString& GetShareMode() const { return m_shareMode; }
    void SetShareMode(const QString& mode) { m_shareMode = mode; }
    const QString& GetPowers() const { return m_powers; }
    void SetPowers(const QString& powers) { m_powers = powers; }
    const QString& GetWeekdays() const { return m_weekdays; }
    void SetWeekdays(const QString& weekdays) { m_weekdays = weekdays; }
    const QString& GetPeriods() const { return m_periods; }
    void SetPeriods(const QString& periods) { m_periods = periods; }
    const std::vector<RefPtr<IVMSCloudShareSubDevice>>& GetSubDevs() const { return m_subDevs; }
    // Adds a reference to sub.
    void AddSubDev(IVMSCloudShareSubDevice* sub);
    int GetShareState() const { return m_shareState; }
    void SetShareState(int state) { m_shareState = state; }
    int GetIsrqDevice() const { return m_isrqDevice; }
    void SetIsrqDevice(int flag) { m_isrqDevice = flag; }

    bool Exchange(QJsonObject& node, bool save) override;
    void Clear() override;

protected:
    IVMSCloudShareDevice() : IVMSData(VMS_OBJ_CLOUD_SHARE_DEVICE) {}
    ~IVMSCloudShareDevice() override = default;

private:
    QString m_deviceId;
    QString m_accountId;
    QString m_account;
    QString m_shareMode;
    QString m_powers;
    QString m_weekdays;
    QString m_periods;
    std::vector<RefPtr<IVMSCloudShareSubDevice>> m_subDevs;
    int m_shareState = SHARE_WAITING;
    int m_isrqDevice = 0;
};
