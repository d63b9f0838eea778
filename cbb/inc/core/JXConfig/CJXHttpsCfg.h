#pragma once

#include "JXConfig/CJXConfigBase.h"

// HTTPS settings of a device: whether its certificate is enabled, and the TLS port.
class CJXHttpsCfg : public CJXConfigBase
{
public:
    bool IsCtfEnabled() const { return m_ctfEnabled; }
    void SetCtfEnabled(bool enabled) { m_ctfEnabled = enabled; }
    int GetHttpsPort() const { return m_httpsPort; }
    void SetHttpsPort(int port) { m_httpsPort = port; }

private:
    bool m_ctfEnabled = false;
    int m_httpsPort = 0;
};
