#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// An item of a group: a video channel (770) or an alarm input (771, 772). Its id is the id of the channel
// or alarm input it stands for.
class IVMSDataGRPItem : public IVMSData
{
public:
    static constexpr int kStateOnline = 2;

    uint32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(uint32_t id) { m_groupId = id; }
    uint32_t GetDevId() const { return m_devId; }
    void SetDevId(uint32_t id) { m_devId = id; }
    // From 1; 0 is a recorder's zero channel.
    int GetChnIndex() const { return m_chnIndex; }
    void SetChnIndex(int index) { m_chnIndex = index; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

    // Device fields the pages fill at every listing; kept in memory only (the store holds the device).
    const QString& GetDevIP() const { return m_devIp; }
    void SetDevIP(const QString& ip) { m_devIp = ip; }
    uint16_t GetDevPort() const { return m_devPort; }
    void SetDevPort(uint16_t port) { m_devPort = port; }
    const QString& GetDevUser() const { return m_devUser; }
    void SetDevUser(const QString& user) { m_devUser = user; }
    const QString& GetDevPwd() const { return m_devPwd; }
    void SetDevPwd(const QString& pwd) { m_devPwd = pwd; }
    const QString& GetDevGuid() const { return m_devGuid; }
    void SetDevGuid(const QString& guid) { m_devGuid = guid; }

    bool Exchange(QJsonObject& node, bool save) override;
    bool Copy(const IVMSData* source, int mode = 1) override;
    int GetRelateObjectNum() const override { return 2; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    explicit IVMSDataGRPItem(uint32_t objectType) : IVMSData(objectType) {}
    ~IVMSDataGRPItem() override = default;

private:
    uint32_t m_groupId = 0;
    uint32_t m_devId = 0;
    int m_chnIndex = 0;
    QString m_name;
    int m_state = 0;
    QString m_devIp;
    uint16_t m_devPort = 0;
    QString m_devUser;
    QString m_devPwd;
    QString m_devGuid;
};
