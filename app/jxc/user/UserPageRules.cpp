/*
 * Decides which accounts a logged-in user may list, edit or create, which rights an account type
 * is offered, and how rights get into an account record, without touching widgets or calling the
 * server. Types are compared as numbers, a larger one ranking lower. Resource rights are written
 * through SetGroupRight and SetDeviceRight, which ask a callback first and leave refused resources
 * unchanged; GrantAllResources runs both over devices and groups its caller has fetched. No state
 * is kept between calls, so the caller supplies the accounts, rows and records.
 */
#include "user/UserPageRules.h"

#include "base/GroupRights.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPAlarmInItem.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "JXBase/RefPtr.h"

#include <algorithm>

namespace UserPageRules {
namespace {
// The page relies on these numbers too: its group tree reads kind 0 as video, and its clicks are
// numbered one higher.
constexpr int kItemVideo = 0;
constexpr int kItemAlarmIn = 1;

const int kVideoItemRights[] = {
    UA_MainView,      UA_Playback,     UA_PtzConfig,      UA_AlarmCenter,      UA_MonitorProject,
    UA_RecordManager, UA_AlarmManager, UA_RecDownload,    UA_GroupManager,     UA_EMap,
    UA_FaceSmart,     UA_FaceSearch,   UA_SmartDetection, UA_PlateRecognition, UA_PeopleCounting,
    UA_Broadcast};
// Each of these is also a video item right. Alarm inputs take only these five, so
// GrantAllResources never writes, say, UA_MainView for one.
const int kAlarmItemRights[] = {UA_Playback, UA_AlarmCenter, UA_RecDownload, UA_GroupManager, UA_EMap};
} // namespace

ResourceTree TreeOfRight(int right)
{
    switch (right) {
    case UA_DeviceManager:
    case UA_RemoteConfig:
    case UA_Broadcast:
        return ResourceTree::Devices;
    case UA_LogSearch:
    case UA_Configuration:
        return ResourceTree::None;
    default:
        // The group tree is the default: a right within the range that has no case above is chosen
        // by group item. Right 0 and numbers beyond UA_Broadcast have no tree.
        return right >= 1 && right <= UA_Broadcast ? ResourceTree::Groups : ResourceTree::None;
    }
}

// Inside the switch, continue skips the right while break lets it reach push_back. An operator
// with both display options off loses eight rights: account manager, log search, the four never
// offered, people counting and broadcast.
std::vector<int> RightRows(int accountType, bool showPeopleCounting, bool showBroadcast)
{
    std::vector<int> rows;
    for (int right = 0; right < UA_Count; ++right) {
        switch (right) {
        case UA_AccountManager:
            if (accountType == USER_TYPE_OPERATOR)
                continue;
            break;
        case UA_LogSearch:
            if (accountType != USER_TYPE_SUPER)
                continue;
            break;
        case UA_FaceSmart:
        case UA_FaceSearch:
        case UA_SmartDetection:
        case UA_PlateRecognition:
            continue;
        case UA_PeopleCounting:
            if (!showPeopleCounting)
                continue;
            break;
        case UA_Broadcast:
            if (!showBroadcast)
                continue;
            break;
        default:
            break;
        }
        rows.push_back(right);
    }
    return rows;
}

// Applies the limits that RightRows puts on the rows. A right without a row is not reached by
// WriteRights, so one brought along by a copied account would stay if it were not removed here.
void StripRankRights(IVMSDataUSR* account)
{
    if (!account)
        return;
    if (account->GetType() == USER_TYPE_ADMIN) {
        account->SetAuthority(UA_LogSearch, false);
    } else if (account->GetType() == USER_TYPE_OPERATOR) {
        account->SetAuthority(UA_AccountManager, false);
        account->SetAuthority(UA_LogSearch, false);
    }
}

void ClearResourceRights(IVMSDataUSR* account)
{
    if (!account)
        return;
    // Collects the function rights alone in a fresh record and copies its authority back, which
    // leaves the account with no resource rights.
    RefPtr<IVMSDataUSR> functions(IVMSDataUSR::CreateObject());
    for (UserAuthority right : account->GetAuthority())
        functions->SetAuthority(right, true);
    account->CopyAuthority(functions.get());
}

// Returns indexes into accounts, the user's own first, then those of a larger type in their given
// order. With types 1, 2, 3, 2 and the user at index 1, the result is 1, 2: the other account of
// type 2 is an equal and is left out.
std::vector<int> VisibleAccounts(const std::vector<Account>& accounts, const QString& loginName)
{
    const auto self = std::find_if(accounts.begin(), accounts.end(),
                                   [&](const Account& account) { return account.name == loginName; });
    if (self == accounts.end())
        return {};
    std::vector<int> shown{int(self - accounts.begin())};
    for (int i = 0; i < int(accounts.size()); ++i) {
        if (i != shown.front() && accounts[i].type > self->type)
            shown.push_back(i);
    }
    return shown;
}

// The rule of VisibleAccounts for a single account. The two must agree, or the list would depend
// on how an account came into it.
bool MayList(int loginType, const QString& loginName, const Account& account)
{
    return account.name == loginName || account.type > loginType;
}

// Stricter than MayList: one's own account is listed but not editable here.
bool IsEditable(int loginType, const QString& loginName, const Account& account)
{
    return account.name != loginName && account.type > loginType;
}

std::vector<int> TypeChoices(int loginType, bool newAccount)
{
    // An existing account may have each of the three types, so all are offered for display. A new
    // one gets only types below the logged-in user's.
    if (!newAccount)
        return {USER_TYPE_SUPER, USER_TYPE_ADMIN, USER_TYPE_OPERATOR};
    if (loginType == USER_TYPE_SUPER)
        return {USER_TYPE_ADMIN, USER_TYPE_OPERATOR};
    if (loginType == USER_TYPE_ADMIN)
        return {USER_TYPE_OPERATOR};
    return {};
}

// Matches the first entry of TypeChoices for a new account, or 0 where that list is empty.
int NewAccountType(int loginType)
{
    if (loginType == USER_TYPE_SUPER)
        return USER_TYPE_ADMIN;
    if (loginType == USER_TYPE_ADMIN)
        return USER_TYPE_OPERATOR;
    return 0;
}

// Takes the lowest free number: with "User 1" and "User 3" present, the prefix "User" gives "User
// 2".
QString MakeNewAccountName(const QString& prefix, const QStringList& names)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(prefix).arg(n);
        if (!names.contains(name, Qt::CaseSensitive))
            return name;
    }
}

// The first failed check decides the result, names before passwords. The name is compared without
// outer spaces, so " anna " collides with "anna". An existing account may keep its own name
// because its id matches, and its password is not checked here.
SaveCheck CheckSave(const QString& name, uint32_t recordId, const std::vector<Account>& accounts,
                    bool newAccount, int passwordLevel, const QString& password, const QString& confirm)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return SaveCheck::NameEmpty;
    for (const Account& account : accounts) {
        // A new account has no id yet: any account of that name is another one.
        if (account.name == trimmed && (newAccount || account.id != recordId))
            return SaveCheck::NameTaken;
    }
    if (newAccount) {
        if (passwordLevel == 0)
            return SaveCheck::PasswordRule;
        if (password != confirm)
            return SaveCheck::PasswordMismatch;
    }
    return SaveCheck::Ok;
}

void WriteRights(IVMSDataUSR* account, const std::vector<RightRow>& rows)
{
    for (const RightRow& row : rows) {
        // Rows the logged-in user may not grant are skipped, not cleared, so the account keeps
        // such rights as they were.
        if (row.grantable)
            account->SetAuthority(row.right, row.checked);
    }
}

__AolAct ItemAct(const GroupItemId& item)
{
    // The item id comes before the group id here, the reverse of their order in GroupItemId.
    return __AolAct{true, int(item.itemId), int(item.groupId), item.kind};
}

std::vector<GroupItemId> ItemsOfGroup(const IVMSDataGRP* group)
{
    std::vector<GroupItemId> items;
    if (!group)
        return items;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        items.push_back({group->GetID(), group->GetVideoItemByIndex(i)->GetID(), kItemVideo});
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
        items.push_back({group->GetID(), group->GetAlarmInItemByIndex(i)->GetID(), kItemAlarmIn});
    return items;
}

// Refused items do not stop the others: with four items and one not held, three are written and 1
// is returned. Taking a right away needs the same permission as giving it.
int SetGroupRight(IVMSDataUSR* account, int right, const std::vector<GroupItemId>& items, bool on,
                  const HoldsFn& holds)
{
    int refused = 0;
    for (const GroupItemId& item : items) {
        if (!holds(right, ItemAct(item))) {
            ++refused;
            continue;
        }
        account->SetGroupAuthority(right, item, on);
    }
    return refused;
}

int SetDeviceRight(IVMSDataUSR* account, int right, uint32_t deviceId, bool on, const HoldsFn& holds)
{
    if (!holds(right, GroupRights::DeviceAct(deviceId)))
        return 1;
    account->SetDevAuthority(right, deviceId, on);
    return 0;
}

// Asks for each resource and right separately. A group with two videos and one alarm input takes 2
// × 16 + 5 = 37 checks. With on false, only resources the logged-in user holds are cleared.
void GrantAllResources(IVMSDataUSR* account, bool on, const std::vector<uint32_t>& devices,
                       const std::vector<const IVMSDataGRP*>& groups, const HoldsFn& holds)
{
    for (uint32_t device : devices) {
        SetDeviceRight(account, UA_DeviceManager, device, on, holds);
        SetDeviceRight(account, UA_RemoteConfig, device, on, holds);
    }
    for (const IVMSDataGRP* group : groups) {
        for (const GroupItemId& item : ItemsOfGroup(group)) {
            if (item.kind == kItemVideo) {
                for (int right : kVideoItemRights)
                    SetGroupRight(account, right, {item}, on, holds);
            } else {
                for (int right : kAlarmItemRights)
                    SetGroupRight(account, right, {item}, on, holds);
            }
        }
    }
}
} // namespace UserPageRules
