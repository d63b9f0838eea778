/*
 * Turns cloud device records into the cell texts of the own and the shared table, and picks the
 * fields their text filters search. Each table's GetColumnData answers the columns that need its
 * own handling and passes the others to LeadingCell. Titles and cells are tied only by column
 * number, so the header maps, the switches and kColumnActions have to change together. The added
 * state is looked up on the server at every request and not kept here.
 */
#include "cloud/devices/CloudDeviceModels.h"

#include "cloud/rules/CloudDeviceRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"

#include <QCoreApplication>

namespace {
constexpr int kKeyCloudId = 4;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// A null server gives the same empty list as a cloud ID without client devices, so callers can't
// tell the two apart.
std::vector<CloudDeviceRules::ClientDevice> ClientsWithCloudId(JXCServer* server, const QString& cloudId)
{
    std::vector<CloudDeviceRules::ClientDevice> clients;
    if (!server)
        return clients;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCQueryDataByKey(server, VMS_OBJ_DEV, list.get(), kKeyCloudId, cloudId, 0);
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(list->At(i));
        if (device)
            clients.push_back({device->GetID(), device->GetCloudID(), device->GetCloud(),
                               device->GetCloudLoginType(), device->GetAddress()});
    }
    return clients;
}
} // namespace

// Null if the row's record is missing or of another type, so check the result before use.
IVMSDataCloudDev* CloudDeviceModelBase::Device(int row) const
{
    return dynamic_cast<IVMSDataCloudDev*>(GetRowData(row));
}

// A server given through SetServer wins over the application's. Every call runs a query, so the
// text follows the client's list at the cost of one lookup per cell request.
QString CloudDeviceModelBase::AddedText(const IVMSDataCloudDev* device) const
{
    JXCServer* server = m_server;
    if (!server) {
        ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
        server = app ? app->GetServer() : nullptr;
    }
    return CloudDeviceRules::IsAdded(ClientsWithCloudId(server, device->GetCloudId())) ? Tr("K0458_Added")
                                                                                       : Tr("K0459_NotAdded");
}

// Devices registered by domain show the domain here, which is why the column title ends in "/IP".
QString CloudDeviceModelBase::IdText(const IVMSDataCloudDev* device)
{
    return device->GetRQDevice() == CloudDeviceRules::kRQByDomain ? device->GetDomain()
                                                                  : device->GetCloudId();
}

QString CloudDeviceModelBase::OnlineText(const IVMSDataCloudDev* device)
{
    return device->IsOnline() ? Tr("K0475_Online") : Tr("K0088_Offline");
}

QMap<int, QString> CloudDeviceModelBase::LeadingHeaders()
{
    return {{0, QString()},
            {1, Tr("K0457_AddStatus")},
            {2, Tr("K4735_CloudDevName")},
            {3, Tr("K0402_DeviceType")},
            {4, Tr("K4736_CloudDevId") + QStringLiteral("/IP")},
            {5, Tr("K0425_DevMode")}};
}

// Column 1 comes back empty because the added state needs the object's server, which a static
// method can't reach; subclasses must answer it first.
QVariant CloudDeviceModelBase::LeadingCell(const IVMSDataCloudDev* device, int column)
{
    switch (column) {
    case 2:
        return device->GetName();
    case 3:
        return device->GetType();
    case 4:
        return IdText(device);
    case 5:
        return device->GetModel();
    default:
        return QString();
    }
}

CloudDeviceListModel::CloudDeviceListModel(QObject* parent) : CloudDeviceModelBase(parent)
{
    QMap<int, QString> headers = LeadingHeaders();
    headers.insert(6, Tr("K4737_CloudDevStatus"));
    headers.insert(7, Tr("K0474_Operation"));
    SetHeaders(headers);
}

// Column 7 falls through to an empty text, leaving the cell free for the drawn actions.
QVariant CloudDeviceListModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* device = dynamic_cast<const IVMSDataCloudDev*>(record);
    if (!device)
        return QString();
    switch (column) {
    case 1:
        return AddedText(device);
    case 6:
        return OnlineText(device);
    default:
        return LeadingCell(device, column);
    }
}

CloudDeviceShareListModel::CloudDeviceShareListModel(QObject* parent) : CloudDeviceModelBase(parent)
{
    QMap<int, QString> headers = LeadingHeaders();
    // The owner takes column 6, which moves the status to 7 and the actions to 8.
    headers.insert(6, Tr("K275_deviceOwner"));
    headers.insert(7, Tr("K4737_CloudDevStatus"));
    headers.insert(8, Tr("K0474_Operation"));
    SetHeaders(headers);
}

QVariant CloudDeviceShareListModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* device = dynamic_cast<const IVMSDataCloudDev*>(record);
    if (!device)
        return QString();
    switch (column) {
    case 1:
        // Share state 0 shows "--" and skips the client lookup.
        return device->GetShareState() != 0 ? AddedText(device) : QStringLiteral("--");
    case 6:
        return device->GetMemoName();
    case 7:
        return OnlineText(device);
    default:
        return LeadingCell(device, column);
    }
}

QStringList OwnDeviceFields(const IVMSDataCloudDev* device)
{
    return {device->GetName(), device->GetCloudId(), device->GetModel(), device->GetType(),
            device->GetDomain()};
}

// The owner's name comes last and is searched in the shared table only.
QStringList SharedDeviceFields(const IVMSDataCloudDev* device)
{
    return OwnDeviceFields(device) << device->GetMemoName();
}

// Cloud ID and domain are both searched, so a device listed by its domain is also found by its
// cloud ID.
bool MatchCloudDevice(const IVMSDataCloudDev* device, const QString& text)
{
    return CloudDeviceRules::MatchesText(OwnDeviceFields(device), text);
}

bool MatchSharedDevice(const IVMSDataCloudDev* device, const QString& text)
{
    return CloudDeviceRules::MatchesText(SharedDeviceFields(device), text);
}
