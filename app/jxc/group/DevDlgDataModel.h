#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of the groups-from-devices picker: devices. Columns: 0 check box, 1 name, 2 device type.
class DevDlgDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColName = 1, ColType = 2, ColCount = 3 };

    explicit DevDlgDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
};
