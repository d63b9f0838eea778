/*
 * Turns device records into the cell values of the device table and explains in tool tips why a
 * device is not normally online. Each query casts the generic record to a device and gives an
 * empty value when that fails. The tip for the online column is chosen by online state, manual
 * disconnect, address mode and login error code, in an order that matters. Only the cloud account
 * tip needs the server, which may be absent.
 */
#include "device/page/DeviceDataModel.h"

#include "base/DataServer.h"
#include "base/DeviceTypeText.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"

#include <QJsonObject>
#include <QObject>

namespace {
const QString kNotApplicable = QStringLiteral("N/A");
constexpr int kAddressModeDirect = 1;
constexpr int kAddressModeCloud = 3;
constexpr int kAddressModeCloudId = 5;
constexpr int kCodeCloudAccount = 4;
constexpr int kCodeCloudAccountRule = 8;

// Translates the key first and then fills its %1, so the translated text must keep that marker or
// the value is lost. Width 0 means no padding.
QString Arg(const char* key, const QString& value)
{
    return QObject::tr(key).arg(value, 0, QLatin1Char(' '));
}

// Both conditions are needed: a device in mode 5 with direct login still shows its address and
// port, and so does any device in mode 3.
bool HidesAddress(const IVMSDataDEV* device)
{
    return device->GetAddressMode() == kAddressModeCloudId &&
           device->GetCloudLoginType() != IVMSDataDEV::kCloudLoginDirect;
}
} // namespace

DeviceDataModel::DeviceDataModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    const QList<QPair<int, const char*>> headers = {
        {ColCheck, ""},
        {ColName, "K0400_DeviceName"},
        {ColAddressMode, "K0401_AddressMode"},
        {ColType, "K0402_DeviceType"},
        {ColModel, "K0425_DevMode"},
        {ColAddress, "K0403_IPAddress"},
        {ColPort, "K0405_PortNum"},
        {ColCloudId, "K0426_DevID"},
        {ColMac, "K0448_MacAddr"},
        {ColOnline, "K0407_OnlineStat"},
        {ColOperation, "K0474_Operation"},
        {ColUpgrade, "K0486_DevColRom"},
        {ColSpare, ""},
    };
    QMap<int, QString> map;
    // An empty key gives an empty header without asking the translator. The texts are translated
    // once, at construction, except the online label, which headerData translates on each call.
    for (const auto& header : headers)
        map[header.first] = *header.second ? QObject::tr(header.second) : QString();
    SetHeaders(map);
}

int DeviceDataModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant DeviceDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != ColOnline || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return VMSTableDataModel::headerData(section, orientation, role);
    const QString label = QObject::tr("K0407_OnlineStat");
    // Without a row list the label stands alone; with an empty list it ends in (0).
    if (!GetRawData())
        return label;
    int online = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        auto* device = dynamic_cast<IVMSDataDEV*>(GetRowData(row));
        // Any non-zero state counts, so state 2 adds to the number although its tool tip may still
        // name a problem. Five rows with states 1, 2, 0, 1, 0 give (3).
        if (device && device->IsOnline() != 0)
            ++online;
    }
    return QStringLiteral("%1(%2)").arg(label).arg(online);
}

// Most columns give text, but the online column returns the raw state and the upgrade column a
// JSON object, which whoever draws the cell must interpret. The check, operation and spare columns
// have no data here.
QVariant DeviceDataModel::GetColumnData(IVMSData* record, int column) const
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device)
        return QVariant();
    switch (column) {
    case ColName:
        return device->GetName();
    case ColAddressMode:
        // Modes 3 and 5 have their own texts; every other value, not just 1, reads as IP or
        // domain.
        if (device->GetAddressMode() == kAddressModeCloud)
            return QObject::tr("K0409_AddCloud");
        if (device->GetAddressMode() == kAddressModeCloudId)
            return QObject::tr("K0442_CloudIDAdd");
        return QObject::tr("K0408_AddIPDomain");
    case ColType:
        return DeviceTypeText(AsDeviceType(device->GetType()));
    case ColModel:
        return device->GetModel();
    case ColAddress:
        return HidesAddress(device) ? kNotApplicable : device->GetAddress();
    case ColPort:
        return HidesAddress(device) ? kNotApplicable : QStringLiteral("%1").arg(device->GetIPPort());
    case ColCloudId:
        // The login type alone picks the source of the ID; the address mode plays no part.
        return device->GetCloudLoginType() == IVMSDataDEV::kCloudLoginDirect ? device->GetCloudIDEx()
                                                                             : device->GetCloudID();
    case ColMac:
        return device->GetMAC();
    case ColOnline:
        return device->IsOnline();
    case ColUpgrade: {
        // The three key names are a contract with the reader of this cell and must change together
        // with it.
        QJsonObject progress;
        progress.insert(QStringLiteral("state"), device->GetUpgState());
        progress.insert(QStringLiteral("percent"), device->GetUpgPecent());
        progress.insert(QStringLiteral("version"), device->GetNewVersion());
        return progress;
    }
    default:
        return QVariant();
    }
}

JXCServer* DeviceDataModel::ServerHandle() const
{
    return DataServer(m_server);
}

// The row is used directly, so the index must be one of this model and not of a proxy.
QVariant DeviceDataModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() != ColOnline && index.column() != ColUpgrade)
        return QVariant();
    auto* device = dynamic_cast<IVMSDataDEV*>(GetRowData(index.row()));
    if (!device)
        return QVariant();
    if (index.column() == ColUpgrade)
        return device->GetNewVersion().isEmpty() ? QVariant() : QVariant(device->GetNewVersion());

    // Only state 1 needs no explanation; state 2 goes on to the checks below.
    if (device->IsOnline() == 1)
        return QVariant();
    // Tested before the error code, so a device disconnected by hand shows that reason whatever
    // code it still holds.
    if (device->GetManaulDisc())
        return QObject::tr("K6557_Disconnect");
    const int code = device->GetLoginErrorCode();
    // A lambda, so the server is asked only when code 8 comes up. Without a server or a matching
    // account the tip falls back to the general connection failure with the cloud ID.
    auto cloudAccountRule = [&]() -> QString {
        JXCServer* server = ServerHandle();
        RefPtr<IVMSData> record(server ? JXCGetVMSObject(server, VMS_OBJ_CLOUD, device->GetCloud())
                                       : nullptr);
        if (auto* account = dynamic_cast<IVMSDataCloud*>(record.get()))
            return Arg("K9828_CloudPassword_ReenterNote", account->GetUser());
        return Arg("K8624_TipConnectDeviceFailed", device->GetCloudID());
    };
    // Every case in this block returns, so what follows deals with the other address modes only.
    // Texts here name the address, later ones the cloud ID or the device name.
    if (device->GetAddressMode() == kAddressModeDirect) {
        switch (code) {
        case -35:
            return QObject::tr("K8578_Unactive");
        case -32:
            return Arg("K8623_TipDeviceLocked", device->GetAddress());
        case -30:
            return Arg("K8621_TipUsernameWrong", device->GetAddress());
        case -29:
            return Arg("K8622_TipPasswordWrong", device->GetAddress());
        case kCodeCloudAccount:
            return QObject::tr("K9085_OffLineTipCloudAccount");
        case kCodeCloudAccountRule:
            return cloudAccountRule();
        default:
            return Arg("K8624_TipConnectDeviceFailed", device->GetAddress());
        }
    }
    // State 2 reads the codes by its own table: code 5 gives the connecting text here, but in
    // state 0 it ends in the general failure below. A code without a case, 4 and 8 included, gives
    // an empty tip.
    if (device->IsOnline() == 2) {
        switch (code) {
        case 1:
            return Arg("K8624_TipConnectDeviceFailed", device->GetCloudID());
        case 2:
            return QObject::tr("K9019_VerificationCodeIncorrectTip");
        case 3:
            return QObject::tr("K9018_VerificationCodeModifiedTip");
        case 5:
            return QStringLiteral("%1 ").arg(device->GetCloudID()) + QObject::tr("K6285_Connecting");
        case 6:
            return Arg("K8623_TipDeviceLocked", device->GetName());
        case 7:
            return Arg("K8620_NotifyPasswordWrong", device->GetName());
        case -2:
            return QObject::tr("K0463_TimeoutErr");
        case -35:
            return QObject::tr("K8578_Unactive");
        default:
            return QString();
        }
    }
    switch (code) {
    case kCodeCloudAccount:
        return QObject::tr("K9085_OffLineTipCloudAccount");
    case kCodeCloudAccountRule:
        return cloudAccountRule();
    case -35:
        return QObject::tr("K8578_Unactive");
    default:
        return Arg("K8624_TipConnectDeviceFailed", device->GetCloudID());
    }
}
