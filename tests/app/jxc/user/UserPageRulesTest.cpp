// The user page's decisions without a screen.
#include "user/UserPageRules.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPORT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace UserPageRules;

namespace {
// Looks for the right's own number among the rows, not for a position, so the tests hold wherever
// a right stands in the list.
bool Has(const std::vector<int>& rows, int right)
{
    return std::find(rows.begin(), rows.end(), right) != rows.end();
}
} // namespace

TEST(UserPageRules, RightsRowsFollowTheAccountTypeAndTheCustomisation)
{
    // Each row field says whether the list must contain one right: row0 account manager, row6 log
    // search, row19 people counting, row20 broadcast. The last case turns both options on for an
    // operator, who gains 19 and 20 but still gets neither 0 nor 6.
    const struct
    {
        int type;
        bool counting;
        bool broadcast;
        bool row0;
        bool row6;
        bool row19;
        bool row20;
    } cases[] = {
        {USER_TYPE_SUPER, false, false, true, true, false, false},
        {USER_TYPE_ADMIN, false, false, true, false, false, false},
        {USER_TYPE_OPERATOR, false, false, false, false, false, false},
        {USER_TYPE_OPERATOR, true, true, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<int> rows = RightRows(c.type, c.counting, c.broadcast);
        EXPECT_EQ(Has(rows, UA_AccountManager), c.row0);
        EXPECT_EQ(Has(rows, UA_LogSearch), c.row6);
        EXPECT_EQ(Has(rows, UA_PeopleCounting), c.row19);
        EXPECT_EQ(Has(rows, UA_Broadcast), c.row20);
        // These four rights must stay out of the rows for every type and option tried. They can
        // still be set on an account, which is why the stripping test below expects UA_FaceSmart
        // to survive.
        for (int never : {UA_FaceSmart, UA_FaceSearch, UA_SmartDetection, UA_PlateRecognition})
            EXPECT_FALSE(Has(rows, never)) << never;
        // Rows must come in ascending order of right number, whichever optional rows are present.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    }
}

TEST(UserPageRules, ResourceTreeOfEachRight)
{
    // The last two cases are numbers without a named right: they must give no tree instead of
    // falling into the device or group case.
    const struct
    {
        int right;
        ResourceTree tree;
    } cases[] = {{UA_AccountManager, ResourceTree::None},
                 {UA_DeviceManager, ResourceTree::Devices},
                 {UA_RemoteConfig, ResourceTree::Devices},
                 {UA_Broadcast, ResourceTree::Devices},
                 {UA_LogSearch, ResourceTree::None},
                 {UA_Configuration, ResourceTree::None},
                 {UA_MainView, ResourceTree::Groups},
                 {UA_GroupManager, ResourceTree::Groups},
                 {21, ResourceTree::None},
                 {-1, ResourceTree::None}};
    for (const auto& c : cases)
        EXPECT_EQ(TreeOfRight(c.right), c.tree) << c.right;
}

TEST(UserPageRules, RankRightsAreStrippedButOtherRightsKept)
{
    // An account keeps only the rank rights its type may hold: a super user both, an administrator
    // account management but not log search, an operator neither.
    const struct
    {
        int type;
        bool keeps0;
        bool keeps6;
    } cases[] = {
        {USER_TYPE_SUPER, true, true}, {USER_TYPE_ADMIN, true, false}, {USER_TYPE_OPERATOR, false, false}};
    for (const auto& c : cases) {
        RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
        user->SetType(c.type);
        // All four rights are granted first, so one found missing afterwards was taken away by
        // StripRankRights. The type is set before that call, which gets nothing but the user to
        // judge by.
        for (int right : {UA_AccountManager, UA_LogSearch, UA_MainView, UA_FaceSmart})
            user->SetAuthority(right, true);
        StripRankRights(user.get());
        EXPECT_EQ(user->HaveAuthority(UA_AccountManager), c.keeps0) << c.type;
        EXPECT_EQ(user->HaveAuthority(UA_LogSearch), c.keeps6) << c.type;
        EXPECT_TRUE(user->HaveAuthority(UA_MainView));
        EXPECT_TRUE(user->HaveAuthority(UA_FaceSmart)); // outside the grid: kept
    }
}

TEST(UserPageRules, AccountsListedAndEditableByRank)
{
    // The ids run from 1 and the positions from 0, so a mix-up of the two would show. "boss" and
    // "Boss" differ only in case and are both administrators, which tests that the viewer is
    // matched by exact name.
    const std::vector<Account> accounts{{1, "root", USER_TYPE_SUPER},
                                        {2, "boss", USER_TYPE_ADMIN},
                                        {3, "ann", USER_TYPE_OPERATOR},
                                        {4, "Boss", USER_TYPE_ADMIN},
                                        {5, "bob", USER_TYPE_OPERATOR}};
    // VisibleAccounts returns positions in the accounts vector, not ids. They are turned into
    // names here, in the order returned, so the comparisons below check order as well as content.
    const auto names = [&](const std::vector<int>& rows) {
        QStringList listed;
        for (int row : rows)
            listed << accounts[size_t(row)].name;
        return listed.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(VisibleAccounts(accounts, "root")), "root,boss,ann,Boss,bob");
    // The administrator gets himself and the two operators. The super user above him is left out,
    // and so is his equal "Boss".
    EXPECT_EQ(names(VisibleAccounts(accounts, "boss")), "boss,ann,bob");
    EXPECT_EQ(names(VisibleAccounts(accounts, "bob")), "bob");
    // A name that matches no account has no rank to judge by, and the result is an empty list.
    EXPECT_EQ(names(VisibleAccounts(accounts, "nobody")), "");

    // An administrator neither sees, edits nor lists another administrator, even one added elsewhere.
    EXPECT_FALSE(MayList(USER_TYPE_ADMIN, "boss", accounts[3]));
    EXPECT_FALSE(IsEditable(USER_TYPE_ADMIN, "boss", accounts[3]));
    EXPECT_TRUE(IsEditable(USER_TYPE_ADMIN, "boss", accounts[2]));
    // Nobody edits his own account's rights.
    EXPECT_TRUE(MayList(USER_TYPE_SUPER, "root", accounts[0]));
    EXPECT_FALSE(IsEditable(USER_TYPE_SUPER, "root", accounts[0]));
    EXPECT_FALSE(IsEditable(USER_TYPE_OPERATOR, "bob", accounts[4]));

    // With true, only types below the given rank are offered: two for a super user, one for an
    // administrator, none for an operator. With false, the operator case gives three entries, so
    // the flag and not only the rank decides the list.
    EXPECT_EQ(TypeChoices(USER_TYPE_SUPER, true), (std::vector<int>{USER_TYPE_ADMIN, USER_TYPE_OPERATOR}));
    EXPECT_EQ(TypeChoices(USER_TYPE_ADMIN, true), (std::vector<int>{USER_TYPE_OPERATOR}));
    EXPECT_TRUE(TypeChoices(USER_TYPE_OPERATOR, true).empty());
    EXPECT_EQ(TypeChoices(USER_TYPE_OPERATOR, false).size(), 3u);
    // The type preset for a new account is the highest one below the creator's. An operator may
    // create none, and 0 stands for that, in line with his empty choice list above.
    EXPECT_EQ(NewAccountType(USER_TYPE_SUPER), int(USER_TYPE_ADMIN));
    EXPECT_EQ(NewAccountType(USER_TYPE_ADMIN), int(USER_TYPE_OPERATOR));
    EXPECT_EQ(NewAccountType(USER_TYPE_OPERATOR), 0);
}

TEST(UserPageRules, NewAccountNamesTakeTheSmallestFreeNumber)
{
    EXPECT_EQ(MakeNewAccountName("New account", {}), "New account 1");
    // Numbers 1 and 3 are taken, so the gap at 2 is filled. Counting the names and adding one
    // would give 3, which is in use.
    EXPECT_EQ(MakeNewAccountName("New account", {"New account 1", "New account 3"}), "New account 2");
    // Names compare case-sensitively.
    EXPECT_EQ(MakeNewAccountName("New account", {"new account 1"}), "New account 1");
}

TEST(UserPageRules, SaveChecksInTheirOrder)
{
    // Account 7 plays one that the page does not list; the name check must run over all stored
    // accounts to find it.
    const std::vector<Account> accounts{{1, "root", USER_TYPE_SUPER}, {7, "hidden", USER_TYPE_SUPER}};
    // The id tells an account from its namesakes: "hidden" saved under id 7 meets only itself and
    // passes, while "root" under id 7 collides with account 1. Password checks apply only when
    // fresh is true: the case with level 0 and the unequal pair "" and "x" would otherwise fail
    // both.
    const struct
    {
        const char* name;
        uint32_t id;
        bool fresh;
        int level;
        const char* password;
        const char* confirm;
        SaveCheck expected;
    } cases[] = {
        {"   ", 0, true, 3, "a", "a", SaveCheck::NameEmpty},
        {" hidden ", 0, true, 3, "a", "a", SaveCheck::NameTaken}, // taken though not listed
        {"Hidden", 0, true, 3, "a", "a", SaveCheck::Ok},          // differs in case only
        {"ann", 0, true, 0, "a", "a", SaveCheck::PasswordRule},
        {"ann", 0, true, 1, "a", "b", SaveCheck::PasswordMismatch},
        {"ann", 0, true, 1, "weak", "weak", SaveCheck::Ok}, // a weak password is accepted
        {"hidden", 7, false, 0, "", "x", SaveCheck::Ok},    // its own name; no password asked
        {"root", 7, false, 0, "", "", SaveCheck::NameTaken},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckSave(c.name, c.id, accounts, c.fresh, c.level, c.password, c.confirm), c.expected)
            << c.name << " " << c.id;
    }
}

TEST(UserPageRules, OnlyGrantableRowsAreWritten)
{
    RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
    user->SetAuthority(UA_Playback, true);
    user->SetAuthority(UA_EMap, true);
    // Each row holds the right, the wanted value and whether it may be written. Playback goes from
    // true to false, but EMap keeps its true because its row is not grantable. Likewise MainView
    // is set, and RecordManager stays unset although its row asks for true.
    WriteRights(user.get(), {{UA_Playback, false, true},
                             {UA_EMap, false, false},
                             {UA_MainView, true, true},
                             {UA_RecordManager, true, false}});
    EXPECT_FALSE(user->HaveAuthority(UA_Playback));
    EXPECT_TRUE(user->HaveAuthority(UA_EMap));
    EXPECT_TRUE(user->HaveAuthority(UA_MainView));
    EXPECT_FALSE(user->HaveAuthority(UA_RecordManager));
}

TEST(UserPageRules, ResourcesAreGrantedOnlyWhereTheGranterHoldsThem)
{
    // The granter holds live view on item 11 of group 5 and the device right on device 3 only.
    const HoldsFn holds = [](int right, const __AolAct& act) {
        if (right == UA_MainView)
            return act.groupId == 5 && act.id == 11 && act.kind == 0;
        // A device right is asked about with group 0 and the device's id in the id field, so one
        // callback serves both group items and devices.
        if (right == UA_DeviceManager)
            return act.groupId == 0 && act.id == 3;
        return false;
    };
    RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
    // The result counts the refused items. Of three, only {5, 11, 0} is held: item 12 is not, and
    // {5, 11, 1} has the same id but another kind, hence 2.
    EXPECT_EQ(SetGroupRight(user.get(), UA_MainView, {{5, 11, 0}, {5, 12, 0}, {5, 11, 1}}, true, holds), 2);
    std::vector<GroupItemId> items;
    user->GetGroupAuthority(UA_MainView, items);
    // Must stop the test on failure, since the next line reads items[0].
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (GroupItemId{5, 11, 0}));
    EXPECT_EQ(SetDeviceRight(user.get(), UA_DeviceManager, 4, true, holds), 1);
    EXPECT_EQ(SetDeviceRight(user.get(), UA_DeviceManager, 3, true, holds), 0);
    EXPECT_TRUE(user->HaveDevAuthority(UA_DeviceManager, 3));
    EXPECT_FALSE(user->HaveDevAuthority(UA_DeviceManager, 4));

    // Granting everything: rights 1 and 12 on devices, the item rights on group items; device right 20
    // is left as it was when taking everything away.
    const HoldsFn all = [](int, const __AolAct&) { return true; };
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(5);
    {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetID(3);
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetID(11);
        channel->SetChnIndex(1);
        RefPtr<IVMSDataPORT> input(IVMSDataPORT::CreateObject());
        input->SetID(21);
        input->SetPortIndex(1);
        ASSERT_TRUE(group->InsertItem(device.get(), channel.get()));
        ASSERT_TRUE(group->InsertItem(device.get(), input.get()));
    }
    RefPtr<IVMSDataUSR> everything(IVMSDataUSR::CreateObject());
    // Set beforehand, so that the last check can tell a right left alone from one never granted.
    everything->SetDevAuthority(UA_Broadcast, 3, true);
    GrantAllResources(everything.get(), true, {3, 4}, {group.get()}, all);
    // Device 4 has no item in the group; its right comes from the list of device ids alone.
    EXPECT_TRUE(everything->HaveDevAuthority(UA_RemoteConfig, 4));
    // every right of a video item, and the five of an alarm input
    const GroupItemId video{5, 11, 0};
    const GroupItemId alarm{5, 21, 1};
    for (int right :
         {UA_MainView, UA_Playback, UA_PtzConfig, UA_AlarmCenter, UA_MonitorProject, UA_RecordManager,
          UA_AlarmManager, UA_RecDownload, UA_GroupManager, UA_EMap, UA_FaceSmart, UA_FaceSearch,
          UA_SmartDetection, UA_PlateRecognition, UA_PeopleCounting, UA_Broadcast})
        EXPECT_TRUE(everything->HaveGroupAuthority(right, video)) << right;
    for (int right : {UA_Playback, UA_AlarmCenter, UA_RecDownload, UA_GroupManager, UA_EMap})
        EXPECT_TRUE(everything->HaveGroupAuthority(right, alarm)) << right;
    // The callback agrees to everything, so these rights are missing because of the item's kind,
    // not because the granter lacks them.
    for (int right : {UA_MainView, UA_PtzConfig, UA_MonitorProject, UA_RecordManager, UA_AlarmManager})
        EXPECT_FALSE(everything->HaveGroupAuthority(right, alarm)) << right;
    GrantAllResources(everything.get(), false, {3, 4}, {group.get()}, all);
    EXPECT_FALSE(everything->HaveGroupAuthority(UA_MainView, video));
    EXPECT_FALSE(everything->HaveGroupAuthority(UA_EMap, alarm));
    EXPECT_FALSE(everything->HaveDevAuthority(UA_DeviceManager, 3));
    EXPECT_FALSE(everything->HaveDevAuthority(UA_RemoteConfig, 4));
    EXPECT_TRUE(everything->HaveDevAuthority(UA_Broadcast, 3));
}
