/*
 * Turns broadcast rows into the table's texts, tooltips and raw status values. GetColumnData gets
 * a row's record, while GetToolTip and GetUserData find it by index and answer for the status
 * column only. A record that is not an IVMSDataBC gives an empty value throughout.
 */
#include "audio/BroadcastModel.h"

#include "audio/DevObjectFacts.h"
#include "audio/IVMSDataBC.h"
#include "base/DeviceTypeText.h"

#include <QCoreApplication>

namespace {
constexpr int kOnline = 2;

// The keys are looked up in the "QObject" context, so translations filed under another context are
// not found.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

BroadcastModel::BroadcastModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{ColCheck, QString()},
                {ColNumber, Tr("K4738_No")},
                {ColName, Tr("K9234_ANPR_ChannelName")},
                {ColType, Tr("K3903_ChnType")},
                {ColStatus, Tr("K9861_BroadcastStatus")},
                {ColChannelStatus, Tr("K6054_ChannelStatus")},
                {ColOperation, Tr("K0474_Operation")}});
}

int BroadcastModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QString BroadcastModel::StatusText(int status)
{
    switch (status) {
    case BC_STATUS_PENDING:
        return Tr("K9867_BroadcastPending");
    case BC_STATUS_IN_USE:
        return Tr("K9868_Broadcastinuse");
    case BC_STATUS_FAILED:
        return Tr("K9869_Broadcastfailed");
    default:
        return QString();
    }
}

// A code without a text of its own keeps its number in view: 9 gives the general failure text
// followed by ", Code = 9".
QString BroadcastModel::FailureText(int resultCode)
{
    switch (resultCode) {
    case 1:
        return Tr("K0461_PasswordErr");
    case 2:
        return Tr("K0462_AccountErr");
    case 4:
        return Tr("K0465_LockErr");
    case 5:
        return Tr("K0466_BlacklistErr");
    case 7:
        return Tr("K0470_CustomerNumErr");
    case 11:
        return Tr("K0467_BusyErr");
    case 110:
        return Tr("K1006_OprNotSupport");
    default:
        return QStringLiteral("%1, Code = %2").arg(Tr("K9869_Broadcastfailed")).arg(resultCode);
    }
}

// The check box and operation columns have no text here and fall to the default. The name, type
// and channel status come from the channel behind the row, the number and broadcast status from
// the row itself.
QVariant BroadcastModel::GetColumnData(IVMSData* record, int column) const
{
    auto* row = dynamic_cast<IVMSDataBC*>(record);
    if (!row)
        return QVariant();
    switch (column) {
    case ColNumber:
        return row->GetID();
    case ColName:
        return GetDevObjectName(row->GetRecord());
    case ColType:
        return DeviceTypeText(AsDeviceType(GetDevObjectType(row->GetRecord())), DeviceTypeWords::Broadcast);
    case ColStatus:
        return StatusText(row->GetStatus());
    case ColChannelStatus:
        // Any state other than kOnline is shown as offline.
        return GetDevObjectStatus(row->GetRecord()) == kOnline ? Tr("K0475_Online") : Tr("K0088_Offline");
    default:
        return QVariant();
    }
}

QVariant BroadcastModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() != ColStatus)
        return QVariant();
    const auto* row = dynamic_cast<IVMSDataBC*>(GetRowData(index.row()));
    if (!row)
        return QVariant();
    switch (row->GetStatus()) {
    case BC_STATUS_PENDING:
    case BC_STATUS_IN_USE:
        return StatusText(row->GetStatus());
    // The cell says only that the broadcast failed; the tooltip gives the reason from the result
    // code.
    case BC_STATUS_FAILED:
        return FailureText(row->GetResultCode());
    default:
        return QString();
    }
}

// Hands out the status as a number, so that a reader need not compare translated texts.
QVariant BroadcastModel::GetUserData(const QModelIndex& index) const
{
    if (index.column() != ColStatus)
        return QVariant();
    const auto* row = dynamic_cast<IVMSDataBC*>(GetRowData(index.row()));
    return row ? QVariant(static_cast<uint>(row->GetStatus())) : QVariant();
}
