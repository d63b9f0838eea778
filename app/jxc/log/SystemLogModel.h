#pragma once

#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

// The log table: one row per log record, thirteen columns (LogRules::Column).
class SystemLogModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit SystemLogModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    // The log table has no check boxes.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The log table's delegate: paints as its base.
class SystemLogDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    using VMSTableDelegate::VMSTableDelegate;
};
