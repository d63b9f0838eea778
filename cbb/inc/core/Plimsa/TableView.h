#pragma once

#include <QTableView>

#include <set>

namespace ZODUD
{
class TableHeaderView;

// Table view with the check-box header on column 0.
class TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    TableHeaderView* GetHeader() const { return m_header; }
    void SetSortableColumns(const std::set<int>& columns, int columnCount, bool sortable);
    // false hides the check column.
    void SetCheckable(bool checkable);
    void SetHeaderChecked(int state);
    // Widths of the columns in set order.
    void SetColumnWidth(const std::set<int>& widths);
    bool IsRowSelected(int row) const;
    int RowCount() const { return model() ? model()->rowCount() : 0; }

signals:
    void SignalRowSelectionChanged(QAbstractItemView* view, int rows);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    TableHeaderView* m_header;
};
} // namespace ZODUD
