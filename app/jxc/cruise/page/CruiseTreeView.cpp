/*
 * Shows cruise tasks and plans as a flat list of checkable rows, with each record's address stored
 * as an integer under kRecordRole. MakeRow takes a reference for the row; Clear, RemoveData and
 * UpdateData give it back, because deleting an item frees only the integer. Finding a record's row
 * takes two steps: FindData matches id and object type, then RowOf looks for the stored address.
 * The model exists from a successful SetDataList until Clear. Name edits and check changes leave
 * it as itemChanged, which is passed on as signalItemChanged.
 */
#include "cruise/page/CruiseTreeView.h"

#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "base/PlainToolTip.h"

#include <QMouseEvent>
#include <QStandardItemModel>

namespace {
IVMSData* RecordOf(const QStandardItem* item)
{
    return item ? reinterpret_cast<IVMSData*>(item->data(CruiseTreeView::kRecordRole).toLongLong()) : nullptr;
}

// Drops the rows' references but leaves the addresses in the items, so the model must be discarded
// right afterwards.
void ReleaseRows(QStandardItemModel* model)
{
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (IVMSData* record = RecordOf(model->item(row)))
            record->Release();
    }
}
} // namespace

CruiseTreeView::CruiseTreeView(QWidget* parent) : DragableTreeView(parent)
{
    setHeaderHidden(true);
    // Turns off editing by click or key; the explicit edit() call in AddData still opens an
    // editor, as the items themselves are editable.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setDragEnabled(false);
}

CruiseTreeView::~CruiseTreeView()
{
    Clear();
}

QStandardItem* CruiseTreeView::MakeRow(IVMSData* record, const QString& name) const
{
    auto* item = new QStandardItem(name);
    item->setToolTip(PlainToolTip(name));
    item->setEditable(true);
    // the view toggles the box itself (a press near the row's left edge), not the item delegate
    item->setCheckState(Qt::Unchecked);
    // The item keeps a bare address that Qt does not count, so this reference is what keeps the
    // record alive while the row exists.
    record->AddRef();
    item->setData(QVariant::fromValue(reinterpret_cast<qlonglong>(record)), kRecordRole);
    return item;
}

bool CruiseTreeView::SetDataList(IVMSList* list)
{
    if (!list)
        return false;
    // Releases the old rows' records and drops their model; a null list has already returned,
    // leaving the current rows as they were.
    Clear();
    m_model = new QStandardItemModel(this);
    connect(m_model, &QStandardItemModel::itemChanged, this, &CruiseTreeView::OnItemChanged);
    for (int i = 0; i < list->GetCount(); ++i) {
        IVMSData* record = list->At(i);
        // A task must pass both the cast and the object id test, a plan only the cast; records of
        // other kinds get no row.
        if (auto* task = dynamic_cast<IVMSDataCruiseTask*>(record);
            task && record->GetObjectID() == VMS_OBJ_CRUISE_TASK)
            m_model->appendRow(MakeRow(record, task->GetName()));
        else if (auto* plan = dynamic_cast<IVMSDataCruiseSchedule*>(record))
            m_model->appendRow(MakeRow(record, plan->GetName()));
    }
    setModel(m_model);
    return true;
}

void CruiseTreeView::AddData(IVMSData* record, const QString& name)
{
    if (!record || !m_model)
        return;
    QStandardItem* item = MakeRow(record, name);
    m_model->appendRow(item);
    // An editor can only open on an index of the model the view is showing.
    if (model() == m_model)
        edit(item->index());
}

int CruiseTreeView::RowOf(const IVMSData* stored) const
{
    for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
        if (RecordOf(m_model->item(row)) == stored)
            return row;
    }
    return -1;
}

void CruiseTreeView::RemoveData(IVMSData* record)
{
    if (!m_model || !record)
        return;
    // The caller may pass a different object with the same id and type; the reference to give back
    // belongs to the stored one.
    IVMSData* stored = FindData(record);
    const int row = stored ? RowOf(stored) : -1;
    if (row < 0)
        return;
    m_model->removeRow(row);
    // Released only after the row is gone, so no row is left pointing at a record that may just
    // have been destroyed.
    stored->Release();
}

void CruiseTreeView::UpdateData(IVMSData* record, IVMSData* previous, const QString& name)
{
    if (!m_model || !record || !previous)
        return;
    IVMSData* stored = FindData(previous);
    const int row = stored ? RowOf(stored) : -1;
    if (row < 0)
        return;
    QStandardItem* item = m_model->item(row);
    // Taken before the old reference is dropped: if record and stored are the same object with a
    // count of 1, it goes to 2 and back to 1 instead of reaching 0.
    record->AddRef();
    // Keeps this update from being reported through signalItemChanged like a user's edit. The
    // view's own change notices are blocked too, hence the explicit viewport update at the end.
    const QSignalBlocker quiet(m_model);
    item->setData(QVariant::fromValue(reinterpret_cast<qlonglong>(record)), kRecordRole);
    stored->Release();
    item->setText(name);
    item->setToolTip(PlainToolTip(name));
    viewport()->update();
}

IVMSData* CruiseTreeView::GetData(const QModelIndex& index) const
{
    if (!m_model || !index.isValid())
        return nullptr;
    return RecordOf(m_model->itemFromIndex(index));
}

int CruiseTreeView::GetObjectType(const QModelIndex& index) const
{
    const IVMSData* record = GetData(index);
    return record ? static_cast<int>(record->GetObjectID()) : 0;
}

int CruiseTreeView::GetCheckedList(IVMSList* out) const
{
    if (!m_model)
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row);
        // With a null out the checked rows are skipped and the result is still 0.
        if (item->checkState() != Qt::Unchecked && out)
            out->Add(RecordOf(item));
    }
    return 0;
}

void CruiseTreeView::SetAllChecked(bool checked)
{
    for (int row = 0; m_model && row < m_model->rowCount(); ++row)
        m_model->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

IVMSData* CruiseTreeView::FindData(const IVMSData* record) const
{
    // The scan runs on after a match, so with equal records in rows 1 and 4 the one in row 4 is
    // returned.
    IVMSData* found = nullptr;
    for (int row = 0; record && m_model && row < m_model->rowCount(); ++row) {
        IVMSData* stored = RecordOf(m_model->item(row));
        if (stored && stored->GetID() == record->GetID() && stored->GetObjectID() == record->GetObjectID())
            found = stored;
    }
    return found;
}

void CruiseTreeView::Clear()
{
    if (!m_model)
        return;
    // Must come before the delete, since the addresses can only be read while the items exist.
    ReleaseRows(m_model);
    if (model() == m_model)
        setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

int CruiseTreeView::RowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int CruiseTreeView::CheckedCount() const
{
    int checked = 0;
    for (int row = 0; m_model && row < m_model->rowCount(); ++row)
        checked += m_model->item(row)->checkState() != Qt::Unchecked ? 1 : 0;
    return checked;
}

void CruiseTreeView::OnItemChanged(QStandardItem* item)
{
    emit signalItemChanged(item);
}

// Toggles the current row's box when the button is released over its left edge, then lets the base
// class handle the event. The new state goes out through OnItemChanged before the base class sees
// the release.
void CruiseTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex current = currentIndex();
    QStandardItem* item = m_model && current.isValid() ? m_model->itemFromIndex(current) : nullptr;
    if (!item)
        return;
    QRect box = visualRect(current);
    // Narrows the row's rectangle to its left strip: for a row starting at x = 0, releases at x 0
    // to 19 toggle and x = 20 does not.
    box.setWidth(kCheckWidth);
    if (box.contains(event->pos()))
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    DragableTreeView::mouseReleaseEvent(event);
}
