/*
 * Serves a flat list of records to Qt views as a table and keeps one check flag per row. m_rows
 * and m_checked run in parallel, so a change that adds or removes rows touches both between Qt's
 * begin and end calls. data() picks the source of a cell's value by role: the column text,
 * tooltip, colour, check flag or a stored custom value. The check flag is exposed on column 0
 * through kVMSCheckRole.
 */
#include "Plimsa/VMSDataModel.h"

#include "Plimsa/VMSTranslator.h"

#include "Dovrel/IVMSList.h"

VMSDataModel::VMSDataModel(QObject* parent) : QAbstractItemModel(parent), m_rows(IVMSArray::CreateObject()) {}

VMSDataModel::~VMSDataModel() = default;

VMSTableDataModel::VMSTableDataModel(IVMSList* rows, QObject* parent) : VMSDataModel(parent)
{
    if (rows)
        SetupModelData(rows);
}

// Replaces the whole content. A null list leaves the model empty, null entries are skipped, and
// the check flags start cleared.
void VMSDataModel::SetupModelData(IVMSList* list)
{
    beginResetModel();
    m_rows->RemoveAll();
    m_checked.clear();
    if (list) {
        for (int i = 0; i < list->GetCount(); ++i) {
            if (IVMSData* record = list->At(i)) {
                m_rows->Add(record);
                m_checked.push_back(0);
            }
        }
    }
    endResetModel();
}

void VMSDataModel::Clear(bool keepChecks)
{
    beginResetModel();
    m_rows->RemoveAll();
    m_checked.clear();
    endResetModel();
}

void VMSDataModel::OnInsert(IVMSData* record)
{
    if (!record)
        return;
    // In reversed mode a new record goes to the top. The row is worked out before the record is
    // added, because beginInsertRows must announce it first and the check flag is inserted at the
    // same place.
    const int row = m_reversed ? 0 : GetRowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rows->Add(record, false, m_reversed);
    m_checked.insert(m_checked.begin() + row, 0);
    endInsertRows();
}

void VMSDataModel::OnUpdate(IVMSData* oldRecord, IVMSData* newRecord, bool keepCheck)
{
    if (!oldRecord || !newRecord)
        return;
    int row = -1;
    for (int i = 0; i < GetRowCount(); ++i) {
        IVMSData* held = m_rows->Get(i);
        // The same object matches at once; another copy matches when both its object ID and its ID
        // agree, so a record with an equal ID but a different object ID is passed over.
        if (held == oldRecord ||
            (held->GetObjectID() == oldRecord->GetObjectID() && held->GetID() == oldRecord->GetID())) {
            row = i;
            break;
        }
    }
    if (row < 0)
        return;
    m_rows->Set(row, newRecord);
    if (!keepCheck)
        m_checked[static_cast<size_t>(row)] = 0;
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void VMSDataModel::OnDelete(int row)
{
    // On an empty model -1 stays -1 here and the range check below ends the call.
    if (row == -1)
        row = GetRowCount() - 1; // one row leaves: the last
    if (row < 0 || row >= GetRowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows->DelAt(row);
    m_checked.erase(m_checked.begin() + row);
    endRemoveRows();
}

void VMSDataModel::OnDelete(IVMSData* record)
{
    if (!record)
        return;
    for (int i = 0; i < GetRowCount(); ++i) {
        IVMSData* held = m_rows->Get(i);
        if (held == record ||
            (held->GetObjectID() == record->GetObjectID() && held->GetID() == record->GetID())) {
            // Only the first match is removed. The loop must end here, since the rows after it
            // have moved up.
            OnDelete(i);
            return;
        }
    }
}

// Compares GetID alone, unlike OnUpdate and OnDelete, and gives the first matching row or -1.
int VMSDataModel::FindDataByID(uint32_t id) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        if (m_rows->Get(i)->GetID() == id)
            return i;
    }
    return -1;
}

IVMSData* VMSDataModel::GetRowDataByID(uint32_t id) const
{
    const int row = FindDataByID(id);
    return row < 0 ? nullptr : m_rows->Get(row);
}

IVMSData* VMSDataModel::GetRowData(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows->Get(row) : nullptr;
}

int VMSDataModel::GetRowCount() const
{
    return m_rows->GetCount();
}

int VMSDataModel::GetDetailCheckedCount() const
{
    int count = 0;
    for (char checked : m_checked)
        count += checked ? 1 : 0;
    return count;
}

bool VMSDataModel::IsRowChecked(int row) const
{
    return row >= 0 && row < static_cast<int>(m_checked.size()) && m_checked[static_cast<size_t>(row)];
}

void VMSDataModel::SetRowChecked(int row, bool checked)
{
    // An unchanged state sends no signals, so a listener that sets the same state again cannot
    // start a loop.
    if (row < 0 || row >= static_cast<int>(m_checked.size()) ||
        bool(m_checked[static_cast<size_t>(row)]) == checked)
        return;
    m_checked[static_cast<size_t>(row)] = checked ? 1 : 0;
    const QModelIndex at = index(row, 0);
    emit dataChanged(at, at, {kVMSCheckRole});
    emit SignalItemCheckStateChange(at);
}

void VMSDataModel::SetAllItemCheckState(bool checked)
{
    if (m_checked.empty())
        return;
    // Views get a single dataChanged for all rows; SignalItemCheckStateChange is not sent per row
    // here.
    std::fill(m_checked.begin(), m_checked.end(), checked ? 1 : 0);
    emit dataChanged(index(0, 0), index(GetRowCount() - 1, 0), {kVMSCheckRole});
}

void VMSDataModel::RefreshColume(int column)
{
    if (GetRowCount() > 0)
        emit dataChanged(index(0, column), index(GetRowCount() - 1, column));
}

void VMSDataModel::SetEditable(const QSet<int>& columns, const QSet<int>& secondColumns)
{
    // The two column sets are merged, and flags() makes no difference between them.
    m_editable = columns + secondColumns;
}

QModelIndex VMSDataModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= GetRowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

// Rows have no parent, which keeps the model a flat table.
QModelIndex VMSDataModel::parent(const QModelIndex& child) const
{
    return QModelIndex();
}

int VMSDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetRowCount();
}

int VMSDataModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Labels from headerLabels() take precedence over m_headers, and headerData makes the same
    // choice, so the column count and the titles agree.
    const QStringList labels = headerLabels();
    return labels.isEmpty() ? m_headers.size() : labels.size();
}

QVariant VMSDataModel::data(const QModelIndex& index, int role) const
{
    IVMSData* record = index.isValid() ? GetRowData(index.row()) : nullptr;
    if (!record)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return GetColumnData(record, index.column());
    case Qt::ToolTipRole:
        return GetToolTip(index);
    case Qt::BackgroundRole:
        return GetBackgroundColor(index);
    case kVMSCheckRole:
        // Other columns return an invalid value, which VMSDelegate takes as a sign to draw no
        // check box there.
        return index.column() == 0 ? QVariant(IsRowChecked(index.row())) : QVariant();
    case kVMSUserRole:
        return GetUserData(index);
    default:
        // Custom values share one map keyed by row and role offset: row 2 with offset 3 is stored
        // under 2003. Offsets must stay below 1000, or they would run into the next row's keys.
        return role > kVMSCheckRole ? m_userRoles.value(index.row() * 1000 + (role - kVMSCheckRole))
                                    : QVariant();
    }
}

bool VMSDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= GetRowCount())
        return false;
    if (role == kVMSCheckRole && index.column() == 0) {
        SetRowChecked(index.row(), value.toBool());
        return true;
    }
    if (role > kVMSCheckRole) {
        m_userRoles.insert(index.row() * 1000 + (role - kVMSCheckRole), value);
        emit dataChanged(index, index, {role});
        return true;
    }
    return false;
}

QVariant VMSDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    const QStringList labels = headerLabels();
    if (!labels.isEmpty())
        return labels.value(section);
    const QString text = m_headers.value(section);
    // m_headers may hold translation keys, so the text is translated each time it is asked for;
    // labels from headerLabels() are returned as they are.
    return VMSTranslator::Text(text);
}

Qt::ItemFlags VMSDataModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable.contains(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}
