/*
 * Stateless decisions for the settings panel, which passes values in and acts on the answer. They
 * touch neither widgets nor locks, so the caller guards any shared list it hands over.
 */
#include "settings/popup/PopupRules.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QString>

namespace PopupRules {
namespace {
// These codes must match the ones PopupConfig compares event operations with.
constexpr int kOpDelete = 1;
constexpr int kOpModify = 2;
constexpr int kLoginTypeLocal = 4;
} // namespace

int DeviceChange(int op, const IVMSDataDEV* device, const IVMSDataDEV* old)
{
    if (!device)
        return -1;
    // Tested before old is needed, so a deletion counts even without the earlier record.
    if (op == kOpDelete)
        return 1;
    if (op != kOpModify || !old)
        return -1;
    bool changed = false;
    if (device->GetCloud() && device->GetCloudLoginType() != kLoginTypeLocal) {
        changed =
            device->GetAccessUrl() != old->GetAccessUrl() || device->GetAccessKey() != old->GetAccessKey();
    } else {
        // Only coming online counts: 0 to 1 is a change, 1 to 0 is not.
        changed = device->GetAccessKey() != old->GetAccessKey() || device->GetPwd() != old->GetPwd() ||
                  device->GetUser() != old->GetUser() || (device->IsOnline() == 1 && old->IsOnline() == 0) ||
                  device->IsPwdChanged() != old->IsPwdChanged();
    }
    return changed ? 0 : -1;
}

Qt::CheckState GroupState(int checked, int children)
{
    // Must come first: with no children, 0 >= 0 below would give Checked.
    if (checked <= 0)
        return Qt::Unchecked;
    return checked >= children ? Qt::Checked : Qt::PartiallyChecked;
}

QList<Channel> KeepPresent(const QList<Channel>& stored, const QList<Channel>& present)
{
    QList<Channel> kept;
    for (const Channel& channel : stored) {
        if (present.contains(channel) && !kept.contains(channel))
            kept.append(channel);
    }
    return kept;
}

bool Matches(const QString& text, const QString& filter)
{
    const QString wanted = filter.trimmed();
    return wanted.isEmpty() || text.contains(wanted, Qt::CaseSensitive);
}
} // namespace PopupRules
