/*
 * Turns device records into the picker's name and type cells, leaving list handling and check
 * boxes to the base class.
 */
#include "group/DevDlgDataModel.h"

#include "base/DeviceTypeText.h"
#include "group/GroupRules.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QCoreApplication>

DevDlgDataModel::DevDlgDataModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{ColCheck, QString()},
                {ColName, QCoreApplication::translate("QObject", "K0400_DeviceName")},
                {ColType, QCoreApplication::translate("QObject", "K0402_DeviceType")}});
}

// The table is flat, so a valid parent has no columns.
int DevDlgDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant DevDlgDataModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    // A record of another kind yields an invalid value; the check column yields an empty string,
    // as it shows no text.
    if (!device)
        return QVariant();
    switch (column) {
    case ColName:
        return device->GetName();
    case ColType:
        return DeviceTypeText(AsDeviceType(device->GetType()), DeviceTypeWords::Groups);
    default:
        return QString();
    }
}
