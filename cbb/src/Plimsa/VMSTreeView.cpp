/*
 * Shows records as a tree of standard items, with optional check boxes, a limit on checked
 * children, a text filter and an excluded record. An item stores only a raw record pointer, while
 * m_held keeps the references that make it valid. The check logic works on two levels, top rows
 * and their children: a change by the operator or by code reaches OnItemChanged, which brings both
 * levels into line and then emits the signals. Methods that change many items set m_updating
 * first, so that handler ignores their changes.
 */
#include "Plimsa/VMSTreeView.h"

#include "Plimsa/VMSRecordText.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"

#include <QPair>
#include <QSet>
#include <QStandardItemModel>

#include <functional>

VMSTreeView::VMSTreeView(QWidget* parent) : DragableTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Check changes made by code arrive here as well as the operator's clicks, which is why
    // m_updating exists.
    connect(m_model, &QStandardItemModel::itemChanged, this, &VMSTreeView::OnItemChanged);
}

VMSTreeView::~VMSTreeView() = default;

void VMSTreeView::create(IVMSList* list)
{
    clearModel();
    for (int i = 0; list && i < list->GetCount(); ++i)
        addItem(list->At(i));
}

void VMSTreeView::clearModel()
{
    // The items go first, because they hold raw pointers to the records that m_held keeps alive.
    m_model->clear();
    m_held.clear();
}

void VMSTreeView::setCheckable(bool checkable)
{
    m_checkable = checkable;
    SetCheckVisible(checkable, m_defaultState);
}

void VMSTreeView::ForEachItem(const std::function<void(QStandardItem*)>& visit)
{
    // While this is set, OnItemChanged returns at once, so the visitor's changes neither spread to
    // other rows nor emit signals.
    m_updating = true;
    std::vector<QStandardItem*> pending;
    for (int row = 0; row < m_model->rowCount(); ++row)
        pending.push_back(m_model->item(row));
    // An explicit stack reaches items at every depth. The last pushed comes off first, so rows are
    // visited from the bottom up and visitors must not depend on display order.
    while (!pending.empty()) {
        QStandardItem* item = pending.back();
        pending.pop_back();
        visit(item);
        for (int row = 0; row < item->rowCount(); ++row)
            pending.push_back(item->child(row));
    }
    m_updating = false;
}

void VMSTreeView::SetCheckVisible(bool visible, Qt::CheckState state)
{
    m_checkable = visible;
    ForEachItem([this, visible, state](QStandardItem* item) {
        // The flag decides whether the operator may click the box, and the state decides whether a
        // box is drawn. A locked tree therefore still gets its states.
        item->setCheckable(visible && !m_checkLocked);
        if (visible)
            item->setCheckState(state);
        else
            item->setData(QVariant(), Qt::CheckStateRole);
    });
}

void VMSTreeView::SetCheckLocked(bool locked)
{
    m_checkLocked = locked;
    if (!m_checkable)
        return;
    // the state stays; only the operator's way to change it goes
    ForEachItem([locked](QStandardItem* item) { item->setCheckable(!locked); });
}

bool VMSTreeView::HasCheck(const QStandardItem* item) const
{
    // Locking takes the checkable flag away, so in a locked tree the flag cannot tell whether an
    // item has a box; the two members answer instead.
    return item && (item->isCheckable() || (m_checkLocked && m_checkable));
}

void VMSTreeView::setExcludeItem(IVMSData* record)
{
    m_exclude = RefPtr<IVMSData>::Share(record);
}

bool VMSTreeView::IsExcluded(const IVMSData* record) const
{
    if (!record || !m_exclude)
        return false;
    // A group leaves out the channels and alarm inputs it holds.
    if (const auto* group = dynamic_cast<const IVMSDataGRP*>(m_exclude.get())) {
        if (record->GetObjectID() == VMS_OBJ_CHN)
            return group->GetVideoItem(record->GetID()) != nullptr;
        if (record->GetObjectID() == VMS_OBJ_ALARMIN)
            return group->GetItem(VMS_OBJ_GRP_ALARMIN_ITEM, record->GetID()) != nullptr;
    }
    // Records are matched by type and id, not by pointer, so another object for the same device
    // counts too. This also leaves out the group itself, and it is the only test for types other
    // than channels and alarm inputs.
    return record->GetObjectID() == m_exclude->GetObjectID() && record->GetID() == m_exclude->GetID();
}

QStandardItem* VMSTreeView::createItem(IVMSData* record, int kind)
{
    // Null means there is no row to show, for a missing record as well as an excluded one.
    // Otherwise the item belongs to the caller until it is put into the model.
    if (!record || IsExcluded(record))
        return nullptr;
    auto* item = new QStandardItem();
    item->setEditable(false);
    item->setData(kind, kKindRole);
    setItemData(item, record);
    if (m_checkable) {
        item->setCheckable(!m_checkLocked);
        item->setCheckState(m_defaultState);
    }
    return item;
}

QStandardItem* VMSTreeView::addItem(IVMSData* record)
{
    QStandardItem* row = createItem(record, topKind());
    if (!row)
        return nullptr;
    m_updating = true;
    // Children are attached before the row enters the model, so views receive the finished row in
    // a single insertion.
    addChildren(row, record);
    m_model->appendRow(row);
    m_updating = false;
    return row;
}

bool VMSTreeView::setItemData(QStandardItem* item, IVMSData* record)
{
    if (!item || !record)
        return false;
    // The reference is taken before the pointer is stored. Later calls add to m_held without
    // removing the earlier record, so a pointer read from an item stays valid until clearModel.
    m_held.push_back(RefPtr<IVMSData>::Share(record));
    item->setText(VMSRecordText(record));
    item->setData(QVariant::fromValue<qint64>(reinterpret_cast<qintptr>(record)), userRole());
    return true;
}

bool VMSTreeView::deleteItem(const IVMSData* record)
{
    QStandardItem* item = getItem(record);
    if (!item)
        return false;
    // The row number counts within the parent, so both are needed to remove the right row. Its
    // children go with it.
    const QModelIndex index = item->index();
    return m_model->removeRow(index.row(), index.parent());
}

bool VMSTreeView::updateChanItem(IVMSData* newRecord, const IVMSData* oldRecord)
{
    QStandardItem* item = getItem(oldRecord);
    if (!item || !newRecord)
        return false;
    setItemData(item, newRecord);
    return true;
}

bool VMSTreeView::rebuildChildren(QStandardItem* row)
{
    // Only top rows are rebuilt; a child row or a row without a record is refused.
    IVMSData* record = row ? getItemData(row) : nullptr;
    if (!record || row->parent())
        return false;
    // Checks are remembered by type and id, because the items are destroyed below and the new ones
    // may hold other record objects.
    QSet<QPair<uint32_t, uint32_t>> checked;
    for (int child = 0; child < row->rowCount(); ++child) {
        const IVMSData* data = getItemData(row->child(child));
        if (data && row->child(child)->checkState() == Qt::Checked)
            checked.insert({data->GetObjectID(), data->GetID()});
    }
    m_updating = true;
    row->removeRows(0, row->rowCount());
    addChildren(row, record);
    // The row's own check follows from its restored children: of 3 children, 0 kept gives
    // unchecked, 3 gives checked, and 1 or 2 gives partially checked. A row left without children
    // keeps the state it had.
    int kept = 0;
    for (int child = 0; child < row->rowCount(); ++child) {
        const IVMSData* data = getItemData(row->child(child));
        if (m_checkable && data && checked.contains({data->GetObjectID(), data->GetID()})) {
            row->child(child)->setCheckState(Qt::Checked);
            ++kept;
        }
    }
    if (m_checkable && row->rowCount() > 0)
        row->setCheckState(kept == 0                 ? Qt::Unchecked
                           : kept == row->rowCount() ? Qt::Checked
                                                     : Qt::PartiallyChecked);
    m_updating = false;
    return true;
}

QStandardItem* VMSTreeView::getItem(const IVMSData* record) const
{
    if (!record)
        return nullptr;
    std::vector<QStandardItem*> pending;
    // Rows are pushed last to first, so they come off the stack in display order. With A holding
    // A1 and A2, followed by B, the search goes A, A1, A2, B, and the topmost match wins.
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        pending.push_back(m_model->item(row));
    while (!pending.empty()) {
        QStandardItem* item = pending.back();
        pending.pop_back();
        const IVMSData* data = getItemData(item);
        if (data && data->GetObjectID() == record->GetObjectID() && data->GetID() == record->GetID())
            return item;
        for (int row = item->rowCount() - 1; row >= 0; --row)
            pending.push_back(item->child(row));
    }
    return nullptr;
}

QStandardItem* VMSTreeView::getItem(int row, int column) const
{
    return m_model->item(row, column);
}

IVMSData* VMSTreeView::getItemData(const QModelIndex& index) const
{
    return index.isValid() ? getItemData(m_model->itemFromIndex(index)) : nullptr;
}

IVMSData* VMSTreeView::getItemData(const QStandardItem* item) const
{
    return item ? reinterpret_cast<IVMSData*>(item->data(userRole()).value<qint64>()) : nullptr;
}

QString VMSTreeView::getItemText(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

int VMSTreeView::getItemKind(const QModelIndex& index) const
{
    return index.data(kKindRole).toInt();
}

int VMSTreeView::getCheckedItems(IVMSList* out, bool parents) const
{
    // A null list gives -1 and otherwise the result is 0, not a count. Records are added to
    // whatever the list already holds.
    if (!out)
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* top = m_model->item(row);
        if (parents) {
            // A partially checked row counts too, so a parent is listed as soon as one of its
            // children is checked.
            if (top->checkState() != Qt::Unchecked)
                out->Add(getItemData(top));
            continue;
        }
        for (int child = 0; child < top->rowCount(); ++child) {
            if (top->child(child)->checkState() == Qt::Checked)
                out->Add(getItemData(top->child(child)));
        }
    }
    return 0;
}

IVMSData* VMSTreeView::getFirstItems(uint32_t objectType) const
{
    // Looks only at the children of top rows, in display order; a top row of the wanted type is
    // not returned.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* top = m_model->item(row);
        for (int child = 0; child < top->rowCount(); ++child) {
            IVMSData* data = getItemData(top->child(child));
            if (data && data->GetObjectID() == objectType)
                return data;
        }
    }
    return nullptr;
}

void VMSTreeView::filterItem(const QString& text)
{
    // Blank text is contained in every string, so it shows all rows again.
    const QString wanted = text.trimmed();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* top = m_model->item(row);
        const bool topHit = top->text().contains(wanted, Qt::CaseInsensitive);
        bool childHit = false;
        for (int child = 0; child < top->rowCount(); ++child) {
            // A matching row shows all its children, and a matching child keeps its row visible.
            // Searching "cam" under a row "Hall" with "Cam 1" and "Door" leaves Hall and Cam 1.
            const bool hit = topHit || top->child(child)->text().contains(wanted, Qt::CaseInsensitive);
            childHit = childHit || hit;
            setRowHidden(child, top->index(), !hit);
        }
        setRowHidden(row, QModelIndex(), !(topHit || childHit));
    }
}

void VMSTreeView::SetAllItemCheckState(Qt::CheckState state)
{
    // Only top rows are set. m_updating is not set here, so each change runs OnItemChanged, which
    // hands a full check or uncheck on to the children, applies the limit and emits signals.
    for (int row = 0; row < m_model->rowCount(); ++row)
        setItemCheckState(m_model->item(row), state);
}

void VMSTreeView::setItemCheckState(QStandardItem* item, Qt::CheckState state)
{
    if (HasCheck(item))
        item->setCheckState(state);
}

int VMSTreeView::CheckedLeafCount() const
{
    int count = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* top = m_model->item(row);
        // A top row never counts itself, even when it has no children.
        for (int child = 0; child < top->rowCount(); ++child)
            count += top->child(child)->checkState() == Qt::Checked ? 1 : 0;
    }
    return count;
}

void VMSTreeView::OnItemChanged(QStandardItem* item)
{
    // The handler sets check states too, and each of those would call it again without this guard.
    if (m_updating || !HasCheck(item))
        return;
    m_updating = true;
    const Qt::CheckState state = item->checkState();
    QStandardItem* top = item->parent() ? item->parent() : item;
    // A row's check goes to its children; the children's checks make the row's.
    if (item == top && state != Qt::PartiallyChecked) {
        for (int child = 0; child < top->rowCount(); ++child)
            top->child(child)->setCheckState(state);
    }
    // The limit covers the whole tree and 0 turns it off. With a limit of 4 and 3 checked
    // elsewhere, checking a row with 2 children makes 5, so both are cleared again. When a single
    // child goes over, only that child is cleared.
    if (m_maxChecked > 0 && CheckedLeafCount() > m_maxChecked) {
        if (item == top) {
            for (int child = 0; child < top->rowCount(); ++child)
                top->child(child)->setCheckState(Qt::Unchecked);
        } else {
            item->setCheckState(Qt::Unchecked);
        }
        emit sigMaxChecked();
    }
    // Derived after the limit was applied, so the row shows what its children really hold. A row
    // without children keeps its own state.
    if (top->rowCount() > 0) {
        int checked = 0;
        for (int child = 0; child < top->rowCount(); ++child)
            checked += top->child(child)->checkState() == Qt::Checked ? 1 : 0;
        top->setCheckState(checked == 0                 ? Qt::Unchecked
                           : checked == top->rowCount() ? Qt::Checked
                                                        : Qt::PartiallyChecked);
    }
    // Cleared before the signals below, so a connected slot that changes a check is handled as a
    // change of its own.
    m_updating = false;

    const IVMSData* topRecord = getItemData(top);
    const IVMSData* record = getItemData(item);
    // For a top row both ids are its own. A missing record is reported as id 0.
    const uint topId = topRecord ? topRecord->GetID() : 0;
    const uint id = record ? record->GetID() : 0;
    // Read last, so listeners get the state that remained after the limit, not the one that was
    // asked for.
    const int finalState = item->checkState();
    emit itemChecked(item->data(kKindRole).toInt(), topId, id, finalState);
    emit itemClicked(item->data(kKindRole).toInt(), topId, id, finalState);
}
