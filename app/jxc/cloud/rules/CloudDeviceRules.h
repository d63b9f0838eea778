#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Decisions of the cloud device dialogs and page: filters, the added state, duplicates and the client
// devices that go with a cloud device.
namespace CloudDeviceRules {
constexpr int kLoginTypeDirect = 4;
constexpr int kRQNoEditNoShare = 3;
constexpr int kRQByDomain = 4;
constexpr int kRightDevice = 1;
constexpr int kRightWebPage = 12;

// What the rules read of a client device (257).
struct ClientDevice
{
    uint32_t id = 0;
    QString cloudId;
    uint32_t cloud = 0; // the cloud account link
    int cloudLoginType = 0;
    QString address;
};

// What the rules read of a cloud device of an account.
struct CloudDevice
{
    QString cloudId;
    QString domain;
    int rq = 0;
};

// The details dialog's status filter: 0 every device, 1 online ones, 2 the others, any other index none.
bool MatchesStatus(int index, bool online);
// A device matches when one of its fields contains the trimmed text (case-sensitive).
bool MatchesText(const QStringList& fields, const QString& text);

// A client device that came from a cloud account: a cloud account link and a log-in type other than 4.
bool IsCloudClientDevice(const ClientDevice& device);
// The details dialog's added state: a cloud client device with the cloud ID exists.
bool IsAdded(const std::vector<ClientDevice>& sameCloudId);
// The list dialog's added state: 0 not added, 1 added from this account, 2 in the client from elsewhere.
int ListAddedState(const std::vector<ClientDevice>& sameCloudId, uint32_t accountId);
QString ListAddedKey(int state);

// Duplicates of the chosen devices among the client's: for each chosen device the first client device that
// matches, by cloud ID (a cloud client device) before address (the device's domain).
struct Duplicates
{
    QStringList cloudIds;
    QStringList addresses;
};
Duplicates FindDuplicates(const std::vector<CloudDevice>& chosen, const std::vector<ClientDevice>& clients);

// The client devices of the account that the removed cloud devices leave behind: linked to the account and
// matching a removed device by domain (platform flag 4) or by cloud ID.
std::vector<uint32_t> ClientDevicesOf(uint32_t accountId, const std::vector<CloudDevice>& removed,
                                      const std::vector<ClientDevice>& clients);

// The cloud device page's status filter (index 0 all, 1 online, 2 offline not disconnected by hand, 3
// disconnected by hand): whether it hides a device; -1 when the index leaves the row as it is.
int HiddenByStatus(int index, int online, bool manualDisconnect);
// The page's text filter: each word of the trimmed text (split at white space) as a literal alternative,
// ".*word.*" joined by "|"; empty for an empty text.
QString FilterPattern(const QString& text);
// The page's error text of a refused action; empty when the code has none (the caller shows the code).
QString ErrorKey(uint32_t code);
// The right an action of the page's rows needs: 12 for the web page, 1 for the others up to 5, none (0)
// above.
int ActionRight(int action);
} // namespace CloudDeviceRules
