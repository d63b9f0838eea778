/*
 * Declares a table model with a fixed column count whose cells come from IVMSDataDEVSrh records; a
 * record of another type gives an empty value.
 */
#pragma once

#include "Plimsa/VMSDataModel.h"

// Rows of the LAN-search table: devices that answered a probe.
class SearchDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 12;
    static constexpr int kColIP = 1;

    explicit SearchDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
};
