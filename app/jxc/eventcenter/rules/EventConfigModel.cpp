/*
 * Presents event rules as table rows for EventManager's page, which fills the model with clones so
 * that edits stay in the table until they are saved. The switch column is read and written through
 * EventEnableRole, directly on the rule in the row; other roles and columns go to the base model.
 * The texts come from EventRuleTexts.
 */
#include "eventcenter/rules/EventConfigModel.h"

#include "eventcenter/rules/EventRuleTexts.h"

#include "Dovrel/IVMSEventDEV.h"

#include <QCoreApplication>

EventConfigModel::EventConfigModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    auto tr = [](const char* key) { return QCoreApplication::translate("QObject", key); };
    SetHeaders({{ColCheck, QString()},
                {ColName, tr("K5018_EventName")},
                {ColUrgency, tr("K5005_EventUrgentType")},
                {ColAction, tr("K6326_Action")},
                {ColEnable, tr("K6235_Enable")}});
}

int EventConfigModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant EventConfigModel::data(const QModelIndex& index, int role) const
{
    // EventEnableRole is the same value as the check role, so the column test is what keeps the
    // switch apart from the tick in ColCheck.
    if (index.isValid() && index.column() == ColEnable && role == EventEnableRole) {
        const auto* rule = dynamic_cast<const IVMSEventCFG*>(GetRowData(index.row()));
        return rule ? QVariant(rule->IsEnabled()) : QVariant();
    }
    return VMSTableDataModel::data(index, role);
}

bool EventConfigModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() == ColEnable && role == EventEnableRole) {
        auto* rule = dynamic_cast<IVMSEventCFG*>(GetRowData(index.row()));
        if (!rule)
            return false;
        rule->Enable(value.toBool());
        // The empty role list means that any role may have changed, so views and the sorting proxy
        // refresh the whole cell.
        emit dataChanged(index, index, {});
        return true;
    }
    return VMSTableDataModel::setData(index, value, role);
}

QVariant EventConfigModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* rule = dynamic_cast<const IVMSEventCFG*>(record);
    if (!rule)
        return QVariant();
    switch (column) {
    case ColName:
        return EventRuleName(rule->GetEvent(), rule->GetChanID());
    case ColUrgency:
        return EventRuleTexts::UrgencyText(rule->GetPriority());
    case ColAction:
        return ActionText(rule);
    case ColEnable:
        return rule->IsEnabled();
    default:
        return QVariant();
    }
}

QString EventConfigModel::EventRuleName(uint32_t code, uint16_t chanId)
{
    return EventRuleTexts::EventRuleName(code, chanId);
}

QString EventConfigModel::ActionText(const IVMSEventCFG* rule)
{
    return EventRuleTexts::ActionText(rule);
}
