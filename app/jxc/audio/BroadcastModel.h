#pragma once

#include "Plimsa/VMSDataModel.h"

// The broadcast list: one row per channel taking part (IVMSDataBC), with a check box.
class BroadcastModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        ColCheck = 0,
        ColNumber = 1,
        ColName = 2,
        ColType = 3,
        ColStatus = 4,
        ColChannelStatus = 5,
        ColOperation = 6,
        ColumnCount = 7
    };

    explicit BroadcastModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
    QVariant GetUserData(const QModelIndex& index) const override;

    // Texts by code, as the table shows them.
    static QString StatusText(int status);
    static QString FailureText(int resultCode);
};
