/*
 * Supplies the headers and the cell values of the picture list. GetColumnData turns one record
 * into the value of the asked column, and the check box column gets an empty value.
 */
#include "cell/picture/PicDownloadModel.h"

#include "cell/picture/IVMSDataPIC.h"

PicDownloadModel::PicDownloadModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{ColCheck, QString()},
                {ColChannel, QStringLiteral("K3725_ChnName")},
                {ColTime, QStringLiteral("K4759_Time")},
                {ColSize, QStringLiteral("K3701_FileSize")},
                {ColFormat, QStringLiteral("K6484_PictureFormat")}});
}

int PicDownloadModel::columnCount(const QModelIndex& /*parent*/) const
{
    return ColumnCount;
}

QVariant PicDownloadModel::GetColumnData(IVMSData* record, int column) const
{
    // A null record or one of another type fails this cast and yields an empty value.
    const auto* row = dynamic_cast<const IVMSDataPIC*>(record);
    if (!row)
        return QVariant();
    switch (column) {
    case ColChannel:
        return row->GetChannelName();
    case ColTime:
        return row->GetDesc().GetTimeS().ToString(true);
    case ColSize:
        return IVMSDataPIC::SizeText(row->GetDesc().GetLength());
    case ColFormat:
        return row->GetFormat() == 0 ? QStringLiteral("JPG") : QString();
    default:
        return QVariant();
    }
}
