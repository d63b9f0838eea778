#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of the picture download list (IVMSDataPIC): check box, channel, time, size, format.
class PicDownloadModel : public VMSTableDataModel
{
    Q_OBJECT

public:
    enum Column { ColCheck, ColChannel, ColTime, ColSize, ColFormat, ColumnCount };

    explicit PicDownloadModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
};
