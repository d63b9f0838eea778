#pragma once

#include "Plimsa/VMSDataModel.h"

#include <cstdint>

class IVMSEventCFG;

// Role of the enabled flag of a rule in the switch column.
constexpr int EventEnableRole = kVMSCheckRole;

// The rules of one channel or device: check box, event name, urgency, actions, on/off switch.
class EventConfigModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColName = 1, ColUrgency = 2, ColAction = 3, ColEnable = 4, ColumnCount = 5 };

    explicit EventConfigModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;

    // The event name of a rule (column 1) and its action text (column 3).
    static QString EventRuleName(uint32_t code, uint16_t chanId);
    static QString ActionText(const IVMSEventCFG* rule);
};
