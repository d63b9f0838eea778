/*
 * Gathers a device's network settings in one object. Adapters are added through the list
 * reference, and the default adapter is looked up by its index on each call, so it follows changes
 * to either. The DNS texts share the adapter class's bounded copy.
 */
#pragma once

#include "JXConfig/CJXConfigBase.h"
#include "JXConfig/CJXConfigList.h"
#include "JXConfig/CJXNetAdapterCfg.h"

#include <cstdint>
#include <string>

using CJXNetAdapterCfgList = CJXConfigList<CJXNetAdapterCfg>;

// Network settings of a device: its adapters, the default one, DNS servers and the web ports.
class CJXNetCfg : public CJXConfigBase
{
public:
    static constexpr int kDefaultHttpPort = 80;
    static constexpr int kDefaultHttpsPort = 443;

    CJXNetAdapterCfgList& GetNetAdapterCfgList() { return m_adapters; }
    const CJXNetAdapterCfgList& GetNetAdapterCfgList() const { return m_adapters; }
    uint8_t GetDefaultEth() const { return m_defaultEth; }
    // Stored without looking at the list, so the index may be set before the adapters are added.
    void SetDefaultEth(uint8_t index) { m_defaultEth = index; }

    const char* GetPrimaryDNS() const { return m_primaryDNS.c_str(); }
    const char* GetSecondaryDNS() const { return m_secondaryDNS.c_str(); }
    void SetPrimaryDNS(const char* text, int length) { CJXNetAdapterCfg::Assign(m_primaryDNS, text, length); }
    void SetSecondaryDNS(const char* text, int length)
    {
        CJXNetAdapterCfg::Assign(m_secondaryDNS, text, length);
    }

    int GetHttpPort() const { return m_httpPort; }
    int GetHttpsPort() const { return m_httpsPort; }
    void SetHttpPort(int port) { m_httpPort = port; }
    void SetHttpsPort(int port) { m_httpsPort = port; }

    // The adapter at GetDefaultEth, or null.
    CJXNetAdapterCfg* GetDefaultAdapter() const { return m_adapters.GetAtIndex(m_defaultEth); }
    // Assigning a fresh object restores the member initializers, so the ports go back to 80 and
    // 443, not to 0.
    void Reset() { *this = CJXNetCfg(); }

private:
    CJXNetAdapterCfgList m_adapters;
    uint8_t m_defaultEth = 0;
    std::string m_primaryDNS;
    std::string m_secondaryDNS;
    int m_httpPort = kDefaultHttpPort;
    int m_httpsPort = kDefaultHttpsPort;
};
