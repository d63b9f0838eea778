#pragma once

#include "JXConfig/CJXConfigBase.h"
#include "JXConfig/CJXSingleOnlineUser.h"

#include <vector>

// Users logged in to a device.
class CJXOnlineUserCfg : public CJXConfigBase
{
public:
    int GetOnlineUserCount() const { return static_cast<int>(m_users.size()); }
    // The user at index, or null outside the list.
    const CJXSingleOnlineUser* GetOnlineUser(int index) const
    {
        return index >= 0 && index < GetOnlineUserCount() ? &m_users[static_cast<size_t>(index)] : nullptr;
    }
    void AddOnlineUser(const CJXSingleOnlineUser& user) { m_users.push_back(user); }
    void RemoveAllOnlineUser() { m_users.clear(); }

private:
    std::vector<CJXSingleOnlineUser> m_users;
};
