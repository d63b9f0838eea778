#pragma once

#include <QTableWidget>

class IVMSData;

namespace ZODUD {
class TableHeaderView;
}

// Table widget with a check box in the header of column 0 and one in each row's first cell.
class TableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit TableWidget(QWidget* parent = nullptr);

    // Appends a column with the header text and width.
    void createColumn(const QString& text, int width);
    // Keeps the record's address at role 256 of the row's first cell (the caller keeps the record alive).
    void SetItemData(int row, IVMSData* record);
    IVMSData* GetItemData(int row) const;
    // The same for a record of another kind, whose type the caller knows.
    void SetItemData(int row, const void* record);
    void* GetItemPointer(int row) const;
    // Header box: 0 unchecked, 1 partly, 2 checked; no signal.
    void SetHeadCtrlCheck(int state);
    ZODUD::TableHeaderView* GetHeader() const { return m_header; }

signals:
    // The header box was clicked: -1 when it became checked (all rows), 0 when it became unchecked.
    void rowSelectionChanged(int state);

private:
    void OnHeaderChecked(bool checked);
    void OnItemChanged(QTableWidgetItem* item);

    ZODUD::TableHeaderView* m_header;
    bool m_updating = false;
};
