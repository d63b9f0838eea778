#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <QString>

#include <cstdint>
#include <string>

// One user logged in to a device: name, address, kind of log-in and log-in time (device seconds).
class CJXSingleOnlineUser : public CJXConfigBase
{
public:
    QString GetUserNameW() const { return m_userName; }
    const char* GetIP() const { return m_ip.c_str(); }
    const char* GetLoginType() const { return m_loginType.c_str(); }
    uint32_t GetLoginTime() const { return m_loginTime; }

    void SetUserName(const QString& name) { m_userName = name; }
    void SetIP(const char* ip) { m_ip = ip ? ip : ""; }
    void SetLoginType(const char* type) { m_loginType = type ? type : ""; }
    void SetLoginTime(uint32_t time) { m_loginTime = time; }

private:
    QString m_userName;
    std::string m_ip;
    std::string m_loginType;
    uint32_t m_loginTime = 0;
};
