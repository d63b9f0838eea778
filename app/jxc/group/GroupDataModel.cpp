/*
 * Supplies the texts and tool tips of the item table from group item records; the base class keeps
 * the rows.
 */
#include "group/GroupDataModel.h"

#include "group/GroupRules.h"

#include "Dovrel/IVMSDataGRPItem.h"

#include <QCoreApplication>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

GroupDataModel::GroupDataModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{ColCheck, QString()},
                {ColName, Tr("K0623_Name")},
                {ColAddress, QStringLiteral("%1/%2").arg(Tr("K0403_IPAddress"), Tr("K0442_CloudIDAdd"))},
                {ColOperation, Tr("K0474_Operation")}});
}

int GroupDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant GroupDataModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* item = dynamic_cast<const IVMSDataGRPItem*>(record);
    // Records that are not group items give an invalid value, and columns without text an empty
    // string.
    if (!item)
        return QVariant();
    switch (column) {
    case ColName:
        // Channel index 0 is what marks a zero channel here; other items keep their stored name.
        return GroupRules::ItemDisplayName(item->GetName(), item->GetChnIndex(), Tr("K6060_ChannelZero"));
    case ColAddress:
        return item->GetDevIP();
    default:
        return QString();
    }
}

// Repeats the cell's own text, so a value cut off by a narrow column can be read in full.
QVariant GroupDataModel::GetToolTip(const QModelIndex& index) const
{
    IVMSData* record = GetRowData(index.row());
    if (!record || (index.column() != ColName && index.column() != ColAddress))
        return QString();
    return GetColumnData(record, index.column());
}
