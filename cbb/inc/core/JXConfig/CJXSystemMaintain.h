#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <cstdint>
#include <string>

class CJXSystemMaintain;

// Progress of a local upgrade, called on the media library's thread: (record, reserved, total, current,
// user data). total > 0: current bytes of total sent; total -1: installing, current is the device's
// percentage; total 0 and current -1: finished; total 0 and another current: failed with that code.
using JXMaintainProgressCallback = void (*)(CJXSystemMaintain* record, int reserved, int32_t total,
                                            int32_t current, void* user);

// System maintenance of a device: the local firmware upgrade from a file.
class CJXSystemMaintain : public CJXConfigBase
{
public:
    static constexpr int32_t kTotalInstalling = -1;
    static constexpr int32_t kCurrentFinished = -1;

    void SetUpgradeFile(const char* path, int kind)
    {
        m_upgradeFile = path ? path : "";
        m_upgradeKind = kind;
    }
    const char* GetUpgradeFile() const { return m_upgradeFile.c_str(); }
    int GetUpgradeKind() const { return m_upgradeKind; }
    void SetUserData(void* user) { m_userData = user; }
    void* GetUserData() const { return m_userData; }

    void NotifyProgress(int32_t total, int32_t current)
    {
        if (m_pfnProgress)
            m_pfnProgress(this, 0, total, current, m_userData);
    }

    // Set by the caller before the upgrade starts.
    JXMaintainProgressCallback m_pfnProgress = nullptr;

private:
    std::string m_upgradeFile;
    int m_upgradeKind = 0;
    void* m_userData = nullptr;
};
