/*
 * Answers the questions the cloud device dialogs and page ask about devices: whether a filter
 * shows one, whether the client already has it and which client devices belong to it. The
 * functions work on the small ClientDevice and CloudDevice records their callers fill, and keep
 * nothing between calls. IsCloudClientDevice is the shared test behind IsAdded and the cloud ID
 * part of FindDuplicates. ListAddedState and ClientDevicesOf compare the account link itself
 * instead. The remaining functions map codes to text keys and actions to rights.
 */
#include "cloud/rules/CloudDeviceRules.h"

#include <QRegularExpression>

namespace CloudDeviceRules {
bool MatchesStatus(int index, bool online)
{
    switch (index) {
    case 0:
        return true;
    case 1:
        return online;
    case 2:
        return !online;
    default:
        return false;
    }
}

bool MatchesText(const QStringList& fields, const QString& text)
{
    const QString wanted = text.trimmed();
    for (const QString& field : fields) {
        if (field.contains(wanted))
            return true;
    }
    // Reached with an empty text only when there are no fields at all, since every string contains
    // the empty one; a device without fields then still passes an empty filter.
    return wanted.isEmpty();
}

bool IsCloudClientDevice(const ClientDevice& device)
{
    return device.cloud != 0 && device.cloudLoginType != kLoginTypeDirect;
}

bool IsAdded(const std::vector<ClientDevice>& sameCloudId)
{
    for (const ClientDevice& device : sameCloudId) {
        if (IsCloudClientDevice(device))
            return true;
    }
    return false;
}

// One device linked to the account is enough for 1, whatever the others are linked to. With links
// 7 and 9, account 9 gets 1 and account 5 gets 2.
int ListAddedState(const std::vector<ClientDevice>& sameCloudId, uint32_t accountId)
{
    if (sameCloudId.empty())
        return 0;
    for (const ClientDevice& device : sameCloudId) {
        if (device.cloud == accountId)
            return 1;
    }
    return 2;
}

QString ListAddedKey(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("K0459_NotAdded");
    case 1:
        return QStringLiteral("K0458_Added");
    default:
        return QStringLiteral("K0520_Exists");
    }
}

// Each chosen device adds at most one entry, to one of the two lists. The order of the clients
// decides: an earlier client that matches by address wins over a later one that matches by cloud
// ID.
Duplicates FindDuplicates(const std::vector<CloudDevice>& chosen, const std::vector<ClientDevice>& clients)
{
    Duplicates found;
    for (const CloudDevice& device : chosen) {
        for (const ClientDevice& client : clients) {
            if (client.cloudId == device.cloudId && IsCloudClientDevice(client)) {
                found.cloudIds.append(device.cloudId);
                break;
            }
            // Both sides must be filled, or devices without a domain would match clients without
            // an address.
            if (!client.address.isEmpty() && !device.domain.isEmpty() && client.address == device.domain) {
                found.addresses.append(client.address);
                break;
            }
        }
    }
    return found;
}

std::vector<uint32_t> ClientDevicesOf(uint32_t accountId, const std::vector<CloudDevice>& removed,
                                      const std::vector<ClientDevice>& clients)
{
    std::vector<uint32_t> ids;
    for (const ClientDevice& client : clients) {
        if (client.cloud == 0 || client.cloud != accountId)
            continue;
        for (const CloudDevice& device : removed) {
            const bool byDomain =
                device.rq == kRQByDomain && !device.domain.isEmpty() && device.domain == client.address;
            if (byDomain || device.cloudId == client.cloudId) {
                ids.push_back(client.id);
                // Stops at the first matching removed device, so a client's ID is listed once even
                // if several match.
                break;
            }
        }
    }
    return ids;
}

// A device counts as disconnected by hand only while it is offline: online 1 with manualDisconnect
// set is hidden by indexes 2 and 3 and shown by 1.
int HiddenByStatus(int index, int online, bool manualDisconnect)
{
    switch (index) {
    case 0:
        return 0;
    case 1:
        return online == 0 ? 1 : 0;
    case 2:
        return manualDisconnect || online != 0 ? 1 : 0;
    case 3:
        return !manualDisconnect || online != 0 ? 1 : 0;
    default:
        return -1;
    }
}

// The words are alternatives, so one matching word is enough. "cam 1" becomes ".*cam.*|.*1.*";
// escaping makes a typed "." or "*" match only itself.
QString FilterPattern(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s\\t]+"));
    QStringList alternatives;
    for (const QString& word : text.trimmed().split(spaces, Qt::SkipEmptyParts))
        alternatives.append(QStringLiteral(".*") + QRegularExpression::escape(word) + QStringLiteral(".*"));
    return alternatives.join(QLatin1Char('|'));
}

QString ErrorKey(uint32_t code)
{
    switch (code) {
    case 0x8001000cU:
        return QStringLiteral("K1005_DevOffline");
    case 0x8001000dU:
        return QStringLiteral("K1006_OprNotSupport");
    case 0x8001000eU:
        return QStringLiteral("K1009_OprDeniedForUpgrading");
    case 0x80010019U:
        return QStringLiteral("K8682_SharedDeviceNoSupport");
    case 0x8001001aU:
        return QStringLiteral("K8742_IOTDeviceNoSupport");
    case 0x8001001bU:
        return QStringLiteral("K9835_Disconnect");
    default:
        return QString();
    }
}

int ActionRight(int action)
{
    if (action == 2)
        return 12;
    return action > 5 ? 0 : 1;
}
} // namespace CloudDeviceRules
