#pragma once

#include <QList>
#include <QMap>

// One resource a right is held on: {true, device id, 0, 0} for a device, {true, item id, group id, kind}
// for a group item (kind 0 video item or hot zone, 1 alarm input). All zero: the function right alone.
struct __AolAct
{
    bool flag = false;
    int id = 0;
    int groupId = 0;
    int kind = 0;
};

// Which rights the logged-in account holds. The super account made at the first start holds every right
// on every resource, also on devices and group items added after it logged in; any other account holds
// what its rights grid grants.
class UserRights
{
public:
    UserRights() = default;
    UserRights(QMap<int, QList<__AolAct>> granted, int userType);

    // The right, and with a resource, the right on that device or group item.
    bool Holds(int right, const __AolAct& act = __AolAct()) const;
    // The function right alone, whatever resources it lists.
    bool HoldsRole(int right) const;
    int UserType() const { return m_userType; }

private:
    bool HoldsAll() const;

    QMap<int, QList<__AolAct>> m_granted;
    int m_userType = 0;
};
