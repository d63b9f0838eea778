/*
 * Serves a table whose column 0 is a text label and whose further columns are counts, with the
 * title list fixing both the headers and the number of columns. Rows are PeopleCountingItem
 * records held by the base model, which also keeps the roles not handled here.
 */
#include "smart/people/PeopleCountingModel.h"

#include <algorithm>

void PeopleCountingModel::SetTitles(const QStringList& titles)
{
    beginResetModel();
    m_titles = titles;
    endResetModel();
    if (!titles.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, titles.size() - 1);
}

int PeopleCountingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant PeopleCountingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return m_titles.value(section);
}

QVariant PeopleCountingModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* item = dynamic_cast<const PeopleCountingItem*>(record);
    // A record of another type gives blank cells.
    if (!item)
        return QVariant();
    if (column == 0)
        return item->label;
    // Column 0 is the label, so column c reads counts[c - 1]: with two counts, column 2 shows
    // counts[1] and column 3 stays blank.
    return column - 1 < item->counts.size() ? QVariant(static_cast<uint>(item->counts.at(column - 1)))
                                            : QVariant();
}

QVariant PeopleCountingModel::data(const QModelIndex& index, int role) const
{
    return role == kVMSCheckRole ? QVariant() : VMSTableDataModel::data(index, role);
}

bool PeopleCountingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return VMSTableDataModel::setData(index, value, role);
}

void PeopleCountingModel::ReplaceRow(IVMSData* record)
{
    // A null record and an unknown ID both end as row -1 and change nothing.
    const int row = record ? FindDataByID(record->GetID()) : -1;
    if (row < 0)
        return;
    OnUpdate(GetRowData(row), record);
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}
