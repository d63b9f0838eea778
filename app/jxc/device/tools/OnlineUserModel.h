#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of the users logged in to a device (records of kind 260). Column 0 is the framework's check column.
class OnlineUserModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 6;

    explicit OnlineUserModel(QObject* parent = nullptr);

    QVariant GetColumnData(IVMSData* record, int column) const override;
};
