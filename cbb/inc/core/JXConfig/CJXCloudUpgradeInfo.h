#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <string>

// Cloud upgrade of a device. Query: result 4 means a new version is available (GetVerNew).
// Progress: -1 or -3 failed, -2 done, otherwise the percentage.
class CJXCloudUpgradeInfo : public CJXConfigBase
{
public:
    static constexpr int kResultNewVersion = 4;
    static constexpr int kResultFailed = -1;
    static constexpr int kResultDone = -2;
    static constexpr int kResultFailedDownload = -3;

    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    const char* GetVerNew() const { return m_verNew.c_str(); }
    void SetVerNew(const char* version) { m_verNew = version ? version : ""; }
    const char* GetVerCur() const { return m_verCur.c_str(); }
    void SetVerCur(const char* version) { m_verCur = version ? version : ""; }

private:
    int m_result = 0;
    std::string m_verNew;
    std::string m_verCur;
};
