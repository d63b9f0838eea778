#include "Plimsa/TableWidget.h"

#include "Plimsa/TableHeaderView.h"

TableWidget::TableWidget(QWidget* parent)
    : QTableWidget(parent), m_header(new ZODUD::TableHeaderView(0, Qt::Horizontal, this))
{
    setHorizontalHeader(m_header);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this, &TableWidget::OnHeaderChecked);
    connect(this, &QTableWidget::itemChanged, this, &TableWidget::OnItemChanged);
}

void TableWidget::createColumn(const QString& text, int width)
{
    const int column = columnCount();
    insertColumn(column);
    setHorizontalHeaderItem(column, new QTableWidgetItem(text));
    setColumnWidth(column, width);
}

void TableWidget::SetItemData(int row, IVMSData* record)
{
    SetItemData(row, static_cast<const void*>(record));
}

void TableWidget::SetItemData(int row, const void* record)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    QTableWidgetItem* cell = item(row, 0);
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row, 0, cell);
    }
    m_updating = true;
    cell->setFlags(cell->flags() | Qt::ItemIsUserCheckable);
    if (!cell->data(Qt::CheckStateRole).isValid())
        cell->setCheckState(Qt::Unchecked);
    cell->setData(Qt::UserRole, QVariant::fromValue<qint64>(reinterpret_cast<qintptr>(record)));
    m_updating = false;
}

IVMSData* TableWidget::GetItemData(int row) const
{
    return static_cast<IVMSData*>(GetItemPointer(row));
}

void* TableWidget::GetItemPointer(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? reinterpret_cast<void*>(cell->data(Qt::UserRole).value<qint64>()) : nullptr;
}

void TableWidget::SetHeadCtrlCheck(int state)
{
    m_header->setChecked(state);
}

void TableWidget::OnHeaderChecked(bool checked)
{
    m_updating = true;
    for (int row = 0; row < rowCount(); ++row) {
        if (QTableWidgetItem* cell = item(row, 0); cell && (cell->flags() & Qt::ItemIsUserCheckable))
            cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
    emit rowSelectionChanged(checked ? -1 : 0);
}

void TableWidget::OnItemChanged(QTableWidgetItem* changed)
{
    if (m_updating || changed->column() != 0)
        return;
    int checked = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* cell = item(row, 0);
        checked += cell && cell->checkState() == Qt::Checked ? 1 : 0;
    }
    m_header->setChecked(ZODUD::TableHeaderView::StateFor(checked, rowCount()));
}
