#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of the record download list (IVMSDataVID): check box, channel, start, end, length, record type,
// source.
class VideoDownloadModel : public VMSTableDataModel
{
    Q_OBJECT

public:
    enum Column { ColCheck, ColChannel, ColStart, ColEnd, ColLength, ColType, ColSource, ColumnCount };

    explicit VideoDownloadModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
};
