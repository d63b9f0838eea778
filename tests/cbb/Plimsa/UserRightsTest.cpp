// Which rights an account holds: the super account everything, on every resource; other accounts what
// their grid grants.
#include "Plimsa/UserRights.h"

#include "Dovrel/IVMSDataUSR.h"

#include <gtest/gtest.h>

namespace {
constexpr int kDeviceRight = 1;
constexpr int kLiveRight = 9;
// Grid() has no entry for this right, so an account that holds it does so by its type alone.
constexpr int kRemoteConfigRight = 12;

struct Case
{
    const char* what;
    int userType;
    int right;
    // Empty braces ask for the right by itself; a record starting with true names a resource, by
    // id, group and kind.
    __AolAct act;
    bool held;
};

// Grants right 1 on device 7, and right 9 on item 12 of group 3 with kind 0.
QMap<int, QList<__AolAct>> Grid()
{
    QMap<int, QList<__AolAct>> grid;
    grid[kDeviceRight] = {__AolAct{true, 7, 0, 0}};
    grid[kLiveRight] = {__AolAct{true, 12, 3, 0}};
    return grid;
}
} // namespace

TEST(UserRights, HeldRightsFollowTheAccountTypeAndTheGrid)
{
    // The super account passes whatever the grid says. For the others the right must be in the
    // grid and a named resource must match in every field: {12, 3, 0} passes, while {12, 4, 0}
    // fails on the group and {12, 3, 1} on the kind. A record flagged true but all zeros is
    // refused to the operator, not taken as a question about the right alone.
    const Case cases[] = {
        {"super: granted device", USER_TYPE_SUPER, kDeviceRight, {true, 7, 0, 0}, true},
        {"super: device added after log-in", USER_TYPE_SUPER, kDeviceRight, {true, 4242, 0, 0}, true},
        {"super: right missing from its grid", USER_TYPE_SUPER, kRemoteConfigRight, {true, 7, 0, 0}, true},
        {"super: group item of another kind", USER_TYPE_SUPER, kLiveRight, {true, 12, 3, 1}, true},
        {"admin: granted device", USER_TYPE_ADMIN, kDeviceRight, {true, 7, 0, 0}, true},
        {"admin: other device", USER_TYPE_ADMIN, kDeviceRight, {true, 8, 0, 0}, false},
        {"admin: right not granted", USER_TYPE_ADMIN, kRemoteConfigRight, {true, 7, 0, 0}, false},
        {"operator: function right alone", USER_TYPE_OPERATOR, kDeviceRight, {}, true},
        {"operator: granted group item", USER_TYPE_OPERATOR, kLiveRight, {true, 12, 3, 0}, true},
        {"operator: same id, other kind", USER_TYPE_OPERATOR, kLiveRight, {true, 12, 3, 1}, false},
        {"operator: same id, other group", USER_TYPE_OPERATOR, kLiveRight, {true, 12, 4, 0}, false},
        {"operator: right not granted", USER_TYPE_OPERATOR, 0, {}, false},
        {"operator: resource record naming nothing", USER_TYPE_OPERATOR, kLiveRight, {true, 0, 0, 0}, false},
        {"super: resource record naming nothing", USER_TYPE_SUPER, kLiveRight, {true, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const UserRights rights(Grid(), c.userType);
        EXPECT_EQ(rights.Holds(c.right, c.act), c.held) << c.what;
    }
}

TEST(UserRights, RolesAndTheLoggedOutState)
{
    // The grid is empty here, so the role can only come from the account type.
    const UserRights super({}, USER_TYPE_SUPER);
    EXPECT_TRUE(super.HoldsRole(kRemoteConfigRight));
    EXPECT_EQ(super.UserType(), int(USER_TYPE_SUPER));
    const UserRights operatorRights(Grid(), USER_TYPE_OPERATOR);
    EXPECT_TRUE(operatorRights.HoldsRole(kDeviceRight));
    EXPECT_FALSE(operatorRights.HoldsRole(kRemoteConfigRight));
    // Nobody logged in holds nothing.
    const UserRights none;
    EXPECT_FALSE(none.Holds(kDeviceRight));
    EXPECT_FALSE(none.HoldsRole(kDeviceRight));
}
