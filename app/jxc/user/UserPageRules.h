#pragma once

#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/UserRights.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IVMSDataGRP;

// What the user page decides without a screen: which rights rows an account type shows, which accounts
// the logged-in user sees and may change, the checks of a save, and how rights are written into an account.
namespace UserPageRules {
constexpr int kMaxAccounts = 32;
constexpr int kMaxFieldLength = 32;
constexpr int kToastMs = 3000;
constexpr int kRuleToastMs = 10000;
// Data role of a rights row: the logged-in user holds that right, so it may be granted.
constexpr int kGrantableRole = Qt::UserRole + 1001; // 1257

// The tree in which the resources of a right are chosen.
enum class ResourceTree { None, Devices, Groups };
ResourceTree TreeOfRight(int right);

// Rights rows for an account type: no 0 for operators, 6 for the super account only, never 14, 16, 17, 18;
// 19 and 20 only when the customisation shows them.
std::vector<int> RightRows(int accountType, bool showPeopleCounting, bool showBroadcast);

// Rights an account of its type may not keep: 6 for an administrator, 0 and 6 for an operator.
void StripRankRights(IVMSDataUSR* account);

// Empties an account's device and group rights; its function rights stay.
void ClearResourceRights(IVMSDataUSR* account);

// An account as the page sees it in the store.
struct Account
{
    uint32_t id = 0;
    QString name;
    int type = 0;
};

// Indexes into accounts of the rows listed for the logged-in user: his own first, then in the server's
// order those of a lower rank. Empty when he is not among them.
std::vector<int> VisibleAccounts(const std::vector<Account>& accounts, const QString& loginName);
// Whether an account-add or -change notice may show the account to the logged-in user.
bool MayList(int loginType, const QString& loginName, const Account& account);
// The logged-in user changes another account only of a lower rank, and never his own rights.
bool IsEditable(int loginType, const QString& loginName, const Account& account);

// Types offered by the type box: a new account gets those below the logged-in type; a stored one shows
// all three (the box is disabled then).
std::vector<int> TypeChoices(int loginType, bool newAccount);
// Type of a new account: administrator under the super account, operator under an administrator, else 0.
int NewAccountType(int loginType);
// "<prefix> n" with the smallest n from 1 that no account has (names compare case-sensitively).
QString MakeNewAccountName(const QString& prefix, const QStringList& names);

enum class SaveCheck { Ok, NameEmpty, NameTaken, PasswordRule, PasswordMismatch };
// The checks of a save in their order. name is trimmed first; passwordLevel is checked only for a new
// account. The account's own id may keep its name.
SaveCheck CheckSave(const QString& name, uint32_t recordId, const std::vector<Account>& accounts,
                    bool newAccount, int passwordLevel, const QString& password, const QString& confirm);

// A row of the rights grid as save reads it.
struct RightRow
{
    int right = 0;
    bool checked = false;
    bool grantable = false;
};
// Grantable rows set their right; other rows leave the account's right as it was.
void WriteRights(IVMSDataUSR* account, const std::vector<RightRow>& rows);

// Whether the logged-in user holds right on a device ({true, id, 0, 0}) or a group item.
using HoldsFn = std::function<bool(int right, const __AolAct& act)>;
__AolAct ItemAct(const GroupItemId& item);

// Every video item {group, id, 0} and alarm-input item {group, id, 1} of a group.
std::vector<GroupItemId> ItemsOfGroup(const IVMSDataGRP* group);
// Sets right on the items the logged-in user holds it on himself; answers how many were refused.
int SetGroupRight(IVMSDataUSR* account, int right, const std::vector<GroupItemId>& items, bool on,
                  const HoldsFn& holds);
int SetDeviceRight(IVMSDataUSR* account, int right, uint32_t deviceId, bool on, const HoldsFn& holds);

// Rights 1 and 12 on every device; on every video item the live-view family, on every alarm-input item
// 2, 4, 13, 15 and 7; each only where the logged-in user holds it himself.
void GrantAllResources(IVMSDataUSR* account, bool on, const std::vector<uint32_t>& devices,
                       const std::vector<const IVMSDataGRP*>& groups, const HoldsFn& holds);
} // namespace UserPageRules
