#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of a device's video channels with their record states (records of kind 261). Column 0 is the
// framework's check column.
class RecordStatusModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 5;

    explicit RecordStatusModel(QObject* parent = nullptr);

    QVariant GetColumnData(IVMSData* record, int column) const override;
};
