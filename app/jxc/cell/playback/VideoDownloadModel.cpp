/*
 * Supplies the column titles and cell texts of the record download table. The Column enumerators
 * tie both together: the constructor assigns a title to each, and GetColumnData picks the matching
 * getter of the row.
 */
#include "cell/playback/VideoDownloadModel.h"

#include "cell/playback/IVMSDataVID.h"

VideoDownloadModel::VideoDownloadModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{ColCheck, QString()},
                {ColChannel, QStringLiteral("K3725_ChnName")},
                {ColStart, QStringLiteral("K3703_StartTime")},
                {ColEnd, QStringLiteral("K3704_EndTime")},
                {ColLength, QStringLiteral("K3727_TotalTime")},
                {ColType, QStringLiteral("K3705_RecordType")},
                {ColSource, QStringLiteral("K4758_Source")}});
}

int VideoDownloadModel::columnCount(const QModelIndex& /*parent*/) const
{
    // The enumerator after the last column, so it equals 7 now; a new column belongs before it.
    return ColumnCount;
}

QVariant VideoDownloadModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* row = dynamic_cast<const IVMSDataVID*>(record);
    // A null record or one of another row class gives an empty cell.
    if (!row)
        return QVariant();
    switch (column) {
    case ColChannel:
        return row->GetChannelName();
    case ColStart:
        return row->GetStartText();
    case ColEnd:
        return row->GetEndText();
    case ColLength:
        return row->GetLengthText();
    case ColType:
        return row->GetTypeText();
    case ColSource:
        return row->GetSourceText();
    // The check box column ends up here, as it has no text.
    default:
        return QVariant();
    }
}
