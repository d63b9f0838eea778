#pragma once

#include "Plimsa/VMSDataModel.h"

// The rights grid: one row per right (IVMSDataAuthority), column 0 its check box, column 1 its name. Each
// row also keeps whether the logged-in user may grant it (UserPageRules::kGrantableRole). While read-only,
// clicks leave the checks as they are.
class AuthorityModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck = 0, ColName = 1, ColCount = 2 };

    explicit AuthorityModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    QVariant GetColumnData(IVMSData* record, int column) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    // Right number of a row; -1 for none.
    int RightOfRow(int row) const;
    int RowOfRight(int right) const;
    bool IsGrantable(int row) const;

private:
    bool m_readOnly = false;
};
