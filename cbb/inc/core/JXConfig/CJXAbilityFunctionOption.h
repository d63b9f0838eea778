#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <set>

// Numbered function options a device supports (133: HTTPS).
class CJXAbilityFunctionOption : public CJXConfigBase
{
public:
    static constexpr int kOptionHttps = 133;

    bool IsSupportFunctionOpt(int option) const { return m_options.count(option) != 0; }
    void SetSupportFunctionOpt(int option, bool support)
    {
        if (support)
            m_options.insert(option);
        else
            m_options.erase(option);
    }
    const std::set<int>& GetOptions() const { return m_options; }
    void Clear() { m_options.clear(); }

private:
    std::set<int> m_options;
};
