/*
 * Turns record-status rows into table cells: the constructor sets five headers, and GetColumnData
 * picks the value for one record and column. The channel state goes out as the raw value, because
 * RecordStatusDelegate compares it as a number.
 */
#include "device/tools/RecordStatusModel.h"

#include "Dovrel/IVMSDataRecordStatus.h"

#include <QCoreApplication>

namespace {
constexpr int kRecording = 1;
constexpr int kNotRecording = 0;
} // namespace

RecordStatusModel::RecordStatusModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{0, QString()},
                {1, QStringLiteral("K4738_No")},
                {2, QStringLiteral("K3725_ChnName")},
                {3, QStringLiteral("K0407_OnlineStat")},
                {4, QStringLiteral("K3726_RecordStatus")}});
}

QVariant RecordStatusModel::GetColumnData(IVMSData* record, int column) const
{
    auto* row = dynamic_cast<IVMSDataRecordStatus*>(record);
    // The cast gives null for a null record as well as for another record type, and both leave the
    // cell empty.
    if (!row)
        return QVariant();
    switch (column) {
    case 1:
        return row->GetNumber();
    case 2:
        return row->GetChnName();
    case 3:
        return row->GetChnState();
    case 4:
        if (row->GetRecordState() == kRecording)
            return QCoreApplication::translate("DeviceDetailInfo", "K4523_BtnStartServer");
        if (row->GetRecordState() == kNotRecording)
            return QCoreApplication::translate("DeviceDetailInfo", "K6556_OFF");
        // A state of 2, for example, matches neither test above and shows as dashes.
        return QStringLiteral("--");
    default:
        return QVariant();
    }
}
