#include "Plimsa/UserRights.h"

#include "Dovrel/IVMSDataUSR.h"

#include <utility>

UserRights::UserRights(QMap<int, QList<__AolAct>> granted, int userType)
    : m_granted(std::move(granted)), m_userType(userType)
{
}

bool UserRights::HoldsAll() const
{
    return m_userType == USER_TYPE_SUPER;
}

bool UserRights::Holds(int right, const __AolAct& act) const
{
    if (HoldsAll())
        return true;
    const auto it = m_granted.constFind(right);
    if (it == m_granted.constEnd())
        return false;
    // Only a record without a resource asks for the function right alone: a resource record that names
    // nothing (an unknown channel looked up as 0) matches no grant.
    if (!act.flag)
        return true;
    for (const __AolAct& held : *it) {
        if (held.id != act.id || held.groupId != act.groupId)
            continue;
        // Group items of different kinds may share an id.
        if (act.groupId != 0 && held.kind != act.kind)
            continue;
        return true;
    }
    return false;
}

bool UserRights::HoldsRole(int right) const
{
    return HoldsAll() || m_granted.contains(right);
}
