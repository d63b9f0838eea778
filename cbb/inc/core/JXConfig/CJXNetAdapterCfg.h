#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <string>

// One network adapter of a device: address, gateway, mask, MAC and DHCP.
class CJXNetAdapterCfg : public CJXConfigBase
{
public:
    const char* GetHostIP() const { return m_hostIP.c_str(); }
    const char* GetGateway() const { return m_gateway.c_str(); }
    const char* GetSubMask() const { return m_subMask.c_str(); }
    const char* GetMacAddr() const { return m_mac.c_str(); }
    bool IsSupportDHCP() const { return m_supportDHCP; }
    int GetDHCPEnable() const { return m_dhcpEnable; }

    void SetHostIP(const char* text, int length) { Assign(m_hostIP, text, length); }
    void SetGateway(const char* text, int length) { Assign(m_gateway, text, length); }
    void SetSubMask(const char* text, int length) { Assign(m_subMask, text, length); }
    void SetMacAddr(const char* text, int length) { Assign(m_mac, text, length); }
    void SetSupportDHCP(bool support) { m_supportDHCP = support; }
    void SetDHCPEnable(int enable) { m_dhcpEnable = enable ? 1 : 0; }

    // Copies at most length bytes and stops at a zero byte; a negative length takes the whole text.
    static void Assign(std::string& target, const char* text, int length);

private:
    std::string m_hostIP;
    std::string m_gateway;
    std::string m_subMask;
    std::string m_mac;
    bool m_supportDHCP = false;
    int m_dhcpEnable = 0;
};
