/*
 * Carries one login session as plain values: the setters fill it, the getters read it back, and
 * nothing here checks or derives a value except the login type, which its setter may rewrite. The
 * constructor and destructor are protected, so a row is made on the heap through CreateObject and
 * outside code cannot delete it directly.
 */
#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// A user logged in to a device (device status dialog row); never stored.
class IVMSDataOnlineUser : public IVMSData
{
public:
    static IVMSDataOnlineUser* CreateObject() { return new IVMSDataOnlineUser(); }

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    const QString& GetIP() const { return m_ip; }
    void SetIP(const QString& ip) { m_ip = ip; }
    const QString& GetUserName() const { return m_userName; }
    void SetUserName(const QString& name) { m_userName = name; }
    uint32_t GetLoginTime() const { return m_loginTime; }
    void SetLoginTime(uint32_t time) { m_loginTime = time; }
    const QString& GetLoginType() const { return m_loginType; }
    // "CMS" is kept as "CMS/VMS".
    void SetLoginType(const QString& type);

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataOnlineUser() : IVMSData(VMS_OBJ_DEV_ONLINE_USER) {}
    ~IVMSDataOnlineUser() override = default;

private:
    // Starts at -1, so a row that was never numbered can be told from row 0.
    int m_index = -1;
    QString m_ip;
    QString m_userName;
    uint32_t m_loginTime = 0;
    QString m_loginType;
};
