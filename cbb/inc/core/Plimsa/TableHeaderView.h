#pragma once

#include <QHeaderView>

#include <set>

namespace ZODUD {
// Horizontal header with a tri-state check box on a column (0 none, 1 partly, 2 all checked).
class TableHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    TableHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent = nullptr);

    // allButListed true: every column of columnCount sorts except those listed (check box, actions);
    // false: only the listed ones sort. A click on a column that does not sort changes nothing.
    void setSortableColumns(const std::set<int>& columns, int columnCount, bool allButListed);
    bool IsSortable(int column) const;
    // 0 none, 1 partly, 2 all.
    void setChecked(int state);
    int checkedState() const { return m_state; }
    void SetCheckable(bool checkable);
    bool IsCheckable() const { return m_checkable; }
    QRect CheckBoxRect() const;
    // Header rule of every page: n checked of r rows.
    static int StateFor(int checkedRows, int rows);

signals:
    void checkStausChange(bool checked);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_column;
    int m_state = 0;
    bool m_checkable = true;
    std::set<int> m_listed;
    int m_columnCount = -1;
    bool m_allButListed = true;
};
} // namespace ZODUD
