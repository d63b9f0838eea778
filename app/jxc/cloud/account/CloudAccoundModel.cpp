/*
 * Supplies the headers and cell texts of the cloud account table. A cell's text comes from the
 * row's IVMSDataCloud record through GetColumnData, and the tool tip reuses the same path for the
 * state column.
 */
#include "cloud/account/CloudAccoundModel.h"

#include "cloud/rules/CloudAccountRules.h"

#include "Dovrel/IVMSDataCloud.h"

#include <QCoreApplication>

namespace {
QString Tr(const QString& key)
{
    return key.isEmpty() ? QString() : QCoreApplication::translate("QObject", key.toUtf8().constData());
}
} // namespace

CloudAccoundModel::CloudAccoundModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{kColumnCheck, QString()},
                {kColumnUser, Tr(QStringLiteral("K0001_Username"))},
                {kColumnDevices, Tr(QStringLiteral("K0433_Device"))},
                {kColumnEnable, Tr(QStringLiteral("K6235_Enable"))},
                {kColumnState, Tr(QStringLiteral("K4737_CloudDevStatus"))},
                {kColumnActions, Tr(QStringLiteral("K0474_Operation"))}});
}

int CloudAccoundModel::columnCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : kColumnCount;
}

QString CloudAccoundModel::GetStatusText(int state)
{
    return Tr(CloudAccountRules::StatusTextKey(state));
}

QVariant CloudAccoundModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* account = dynamic_cast<const IVMSDataCloud*>(record);
    // A null record or one of another type gives an empty value instead of a text.
    if (!account)
        return QVariant();
    switch (column) {
    case kColumnUser:
        return account->GetUser();
    case kColumnDevices:
        return static_cast<uint>(account->GetTotalDevice());
    case kColumnState:
        return GetStatusText(account->GetStatus());
    // The check, enable and action columns carry no text.
    default:
        return QString();
    }
}

QVariant CloudAccoundModel::GetToolTip(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != kColumnState)
        return QVariant();
    // The tool tip repeats the state in full, even where the column is too narrow for it.
    return GetColumnData(GetRowData(index.row()), kColumnState);
}
