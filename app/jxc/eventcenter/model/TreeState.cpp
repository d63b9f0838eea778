/*
 * Carries ticks, open rows and the current row over a rebuild by remembering record keys in place
 * of items. The same walk over the tree runs twice: before the rebuild it collects the keys, and
 * afterwards it applies them to the rows whose keys match. A record that is gone after the rebuild
 * is simply not met again.
 */
#include "eventcenter/model/TreeState.h"

#include "Dovrel/IVMSData.h"
#include "Plimsa/VMSTreeView.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <set>
#include <tuple>

namespace {
// top row kind and id, then the record kind and id (0 and 0 for the top row itself)
using TreeKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

// Visits the tree's top rows and their items that hold a record, top rows first: onGroup(row, key),
// onItem(item, key).
template <class OnGroup, class OnItem>
void VisitTreeRecords(VMSTreeView* tree, OnGroup onGroup, OnItem onItem)
{
    // The walk goes two levels deep. A top row without a record is skipped together with its
    // children, since their keys need its kind and id; a tree without a model gives no visits.
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        const IVMSData* groupRecord = tree->getItemData(group->index());
        if (!groupRecord)
            continue;
        onGroup(group, TreeKey(groupRecord->GetObjectID(), groupRecord->GetID(), 0, 0));
        for (int child = 0; child < group->rowCount(); ++child) {
            QStandardItem* item = group->child(child);
            // The top row is part of the key, so device 12 under group 3 and device 12 under group
            // 4 keep separate ticks.
            if (const IVMSData* record = tree->getItemData(item->index()))
                onItem(item, TreeKey(groupRecord->GetObjectID(), groupRecord->GetID(), record->GetObjectID(),
                                     record->GetID()));
        }
    }
}
} // namespace

void KeepTreeState(VMSTreeView* tree, const std::function<void()>& rebuild)
{
    if (!tree) {
        rebuild();
        return;
    }
    std::set<TreeKey> checked;
    std::set<TreeKey> expanded;
    // Stays all zeros when the current row holds no record or there is none.
    TreeKey current{0, 0, 0, 0};
    // Valid only until the rebuild, which may destroy the items behind it; from then on the key
    // stands in for it.
    const QModelIndex currentIndex = tree->currentIndex();
    VisitTreeRecords(
        tree,
        [&](QStandardItem* group, const TreeKey& key) {
            if (tree->isExpanded(group->index()))
                expanded.insert(key);
            if (group->index() == currentIndex)
                current = key;
        },
        [&](QStandardItem* item, const TreeKey& key) {
            if (item->checkState() == Qt::Checked)
                checked.insert(key);
            if (item->index() == currentIndex)
                current = key;
        });
    // Must have finished building the rows when it returns, because the restoring walk follows at
    // once.
    rebuild();
    VisitTreeRecords(
        tree,
        [&](QStandardItem* group, const TreeKey& key) {
            if (expanded.count(key))
                tree->expand(group->index());
            if (key == current)
                tree->setCurrentIndex(group->index());
        },
        [&](QStandardItem* item, const TreeKey& key) {
            // State is added, never taken away: a row that the rebuild itself ticked or opened
            // stays so.
            if (checked.count(key))
                item->setCheckState(Qt::Checked);
            if (key == current)
                tree->setCurrentIndex(item->index());
        });
}
