/*
 * Shows a tree of records as checkable items and hands back the ticked ones. SetLibraries holds
 * the root record in m_root while AddChildren walks it depth first and puts a bare record pointer
 * into each item, so the items depend on that reference. OnDataChanged uses the record behind a
 * changed item to choose whether the tick goes up or down.
 */
#include "lpr/trees/LprPLibModelView.h"

#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/trees/LprTreeChecks.h"

#include "Dovrel/IVMSList.h"
#include "base/PlainToolTip.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {
constexpr char kGroupIcon[] = ":res/default/image/group/group.png";

// Null for a null item and for one without a stored pointer, so callers need one check only.
IVMSDataPLIB* RecordOf(const QStandardItem* item)
{
    return item ? static_cast<IVMSDataPLIB*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}
} // namespace

LprPLibModelView::LprPLibModelView(QWidget* parent) : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    header()->hide();
    connect(m_model, &QStandardItemModel::dataChanged, this, &LprPLibModelView::OnDataChanged);
}

LprPLibModelView::~LprPLibModelView() = default;

void LprPLibModelView::SetLibraries(IVMSDataPLIB* root)
{
    // The items go before m_root is replaced, so none is left pointing into a tree whose reference
    // was just dropped.
    m_model->clear();
    m_root = RefPtr<IVMSDataPLIB>::Share(root);
    if (!root)
        return;
    AddChildren(root, m_model->invisibleRootItem());
    expandAll();
}

void LprPLibModelView::AddChildren(const IVMSDataPLIB* record, QStandardItem* under)
{
    for (int i = 0; i < record->GetChildCount(); ++i) {
        // A child of another type is skipped together with everything below it.
        auto* child = dynamic_cast<IVMSDataPLIB*>(record->GetChild(i));
        if (!child)
            continue;
        auto* item = new QStandardItem(QIcon(QString::fromLatin1(kGroupIcon)), child->GetName());
        item->setToolTip(PlainToolTip(child->GetName()));
        // Stored from an IVMSDataPLIB pointer because RecordOf casts the void pointer back to
        // exactly that type.
        item->setData(QVariant::fromValue(static_cast<void*>(child)), Qt::UserRole);
        item->setCheckable(true);
        item->setEditable(false);
        under->appendRow(item);
        AddChildren(child, item);
    }
}

int LprPLibModelView::GetCheckedRecords(int firstTop, IVMSList* list) const
{
    if (!model() || !list)
        return -1;
    QStandardItem* parent = m_model->invisibleRootItem();
    if (firstTop == 1) {
        parent = m_model->item(0);
        if (!parent)
            return 0;
    }
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        // One level only is looked at, and a partly checked item does not count. For the invisible
        // root the index is invalid, which is how the view addresses top-level rows.
        if (!child->isCheckable() || child->checkState() != Qt::Checked || isRowHidden(row, parent->index()))
            continue;
        if (IVMSDataPLIB* record = RecordOf(child))
            list->Add(record);
    }
    return 0;
}

void LprPLibModelView::OnDataChanged(const QModelIndex& topLeft, const QModelIndex&,
                                     const QVector<int>& roles)
{
    if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))
        return;
    QStandardItem* item = m_model->itemFromIndex(topLeft);
    const IVMSDataPLIB* record = RecordOf(item);
    if (!record)
        return;
    // Without the block, ticking one of two libraries would make the group partly checked, and the
    // nested call for the group would push that state onto both libraries.
    const bool blocked = m_model->blockSignals(true);
    if (record->IsLibrary())
        LprTreeChecks::PullUp(item);
    else
        LprTreeChecks::PushDown(item, item->checkState());
    m_model->blockSignals(blocked);
    viewport()->update();
}
