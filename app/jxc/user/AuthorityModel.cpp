/*
 * Fits the rights records to the base table model: it supplies the name column, guards the checks
 * and looks rows up by right number. RowOfRight scans the rows through RightOfRow, so both treat a
 * row without a rights record as -1.
 */
#include "user/AuthorityModel.h"

#include "user/UserPageRules.h"

#include "Dovrel/IVMSDataAuthority.h"

AuthorityModel::AuthorityModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{ColCheck, QString()}, {ColName, QStringLiteral("K0623_Name")}});
}

QVariant AuthorityModel::GetColumnData(IVMSData* record, int column) const
{
    if (column != ColName || !record || record->GetObjectID() != VMS_OBJ_USR_RIGHT)
        return QVariant();
    return static_cast<IVMSDataAuthority*>(record)->GetName();
}

bool AuthorityModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Refuses every write of the check role, also one made by code, so read-only must be lifted
    // before checks are filled in. Other roles still reach the base model.
    if (role == kVMSCheckRole && m_readOnly)
        return false;
    return VMSTableDataModel::setData(index, value, role);
}

int AuthorityModel::RightOfRow(int row) const
{
    IVMSData* record = GetRowData(row);
    return record && record->GetObjectID() == VMS_OBJ_USR_RIGHT
               ? static_cast<IVMSDataAuthority*>(record)->GetAuthority()
               : -1;
}

int AuthorityModel::RowOfRight(int right) const
{
    for (int row = 0; row < GetRowCount(); ++row) {
        if (RightOfRow(row) == right)
            return row;
    }
    return -1;
}

bool AuthorityModel::IsGrantable(int row) const
{
    return data(index(row, ColCheck), UserPageRules::kGrantableRole).toBool();
}
