#pragma once

#include "Plimsa/VMSDataModel.h"

// The cloud account table: one IVMSDataCloud per row; the user name, the device count (hidden), the enable
// switch and the row actions (drawn by the delegate) and the log-in state, which is also its tool tip.
class CloudAccoundModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column : int {
        kColumnCheck = 0,
        kColumnUser = 1,
        kColumnDevices = 2,
        kColumnEnable = 3,
        kColumnState = 4,
        kColumnActions = 5,
        kColumnCount = 6,
    };

    explicit CloudAccoundModel(QObject* parent = nullptr);

    static QString GetStatusText(int state);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
};
