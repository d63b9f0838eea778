/*
 * Supplies the header and cell texts of the log table. GetColumnData turns one field of a record
 * into text: names are taken from the record, codes go through LogRules to their words, and the
 * time is converted to local time. Nothing is cached here, so texts follow the translation in
 * force at each call.
 */
#include "log/SystemLogModel.h"

#include "log/LogRules.h"

#include "Dovrel/IVMSDataLOG.h"
#include "JXBase/CJXTime.h"

#include <QCoreApplication>

namespace {
// A null key gives an empty text instead of reaching translate().
QString Tr(const char* key)
{
    return key ? QCoreApplication::translate("QObject", key) : QString();
}
} // namespace

SystemLogModel::SystemLogModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent) {}

QVariant SystemLogModel::data(const QModelIndex& index, int role) const
{
    return role == kVMSCheckRole ? QVariant() : VMSTableDataModel::data(index, role);
}

QStringList SystemLogModel::headerLabels() const
{
    // A label's position is its column number, so this order has to match the columns
    // GetColumnData switches on.
    static const char* const kKeys[] = {
        "K0001_Username",   "K3914_LogTime",    "K3901_LogType",   "K3908_Module",  "K3902_LogOpr",
        "K0402_DeviceType", "K0400_DeviceName", "K0611_GroupName", "K3903_ChnType", "K3725_ChnName",
        "K6937_ObjName",    "K6938_ObjType",    "K3904_Detailinfo"};
    QStringList labels;
    for (const char* key : kKeys)
        labels << Tr(key);
    return labels;
}

QVariant SystemLogModel::GetColumnData(IVMSData* record, int column) const
{
    // The static_cast below checks nothing itself; the object id has to show first that this is a
    // log record.
    if (!record || record->GetObjectID() != VMS_OBJ_LOG)
        return QVariant();
    const auto* log = static_cast<const IVMSDataLOG*>(record);
    const IVMSDataLOG::tag_LOGITEM& item = log->GetValue();
    switch (column) {
    case LogRules::ColUser:
        return log->GetUser().isEmpty() ? Tr("K0066_System") : log->GetUser();
    case LogRules::ColTime: {
        // Stored in UTC, shown in local time.
        const CJXTime utc(item.time);
        // Qt::UTC marks the parts as UTC; without it they would count as local and toLocalTime
        // would change nothing. At UTC+2, a stored 2024-03-01 23:30:00 is shown as 2024/03/02
        // 01:30:00.
        const QDateTime at(QDate(utc.GetYear(), utc.GetMonth(), utc.GetDay()),
                           QTime(utc.GetHour(), utc.GetMinute(), utc.GetSecond()), Qt::UTC);
        return at.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    }
    case LogRules::ColClass:
        return Tr(LogRules::ClassKey(item.logClass));
    case LogRules::ColModule:
        return Tr(LogRules::ModuleKey(item.module));
    case LogRules::ColOperation:
        return LogRules::LogOperationText(item.module, item.operation);
    case LogRules::ColDeviceType:
        return LogRules::DeviceTypeText(item.devType);
    case LogRules::ColDeviceName:
        return log->GetDevName();
    case LogRules::ColGroupName:
        return log->GetGroupName();
    case LogRules::ColChannelType:
        return LogRules::NumberText(item.chnType);
    case LogRules::ColChannelName:
        return log->GetChnName();
    case LogRules::ColObjectName:
        return log->GetObjName();
    case LogRules::ColObjectType:
        return Tr(LogRules::ObjectTypeKey(item.objType));
    case LogRules::ColDetail:
        return LogRules::NumberText(item.detail);
    default:
        return QVariant();
    }
}
