#pragma once

#include "JXConfig/CJXConfigBase.h"
#include "JXConfig/CJXHDDInfo.h"

#include <vector>

// The disks of a device.
class CJXHDDCfg : public CJXConfigBase
{
public:
    int GetHDDCount() const { return static_cast<int>(m_disks.size()); }
    // The disk at index, or null outside the list.
    const CJXHDDInfo* GetHDD(int index) const
    {
        return index >= 0 && index < GetHDDCount() ? &m_disks[static_cast<size_t>(index)] : nullptr;
    }
    void AddHDD(const CJXHDDInfo& disk) { m_disks.push_back(disk); }
    void Clear() { m_disks.clear(); }

private:
    std::vector<CJXHDDInfo> m_disks;
};
