#pragma once

#include "Plimsa/VMSDataModel.h"

// One row of a device's hardware facts (the device record itself). Column 0 is the framework's check column.
class DeviceInfoModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 6;

    explicit DeviceInfoModel(QObject* parent = nullptr);

    QVariant GetColumnData(IVMSData* record, int column) const override;
};
