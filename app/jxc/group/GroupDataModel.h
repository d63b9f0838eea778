#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of the group page's item table: the video and alarm-input items of the shown node.
// Columns: 0 check box, 1 name (zero channels named as translated), 2 device address, 3 row actions.
class GroupDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColName = 1, ColAddress = 2, ColOperation = 3, ColCount = 4 };

    explicit GroupDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
};
