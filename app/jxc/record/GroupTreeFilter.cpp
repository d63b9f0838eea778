/*
 * Hides the rows of a two-level group tree that do not match a text, deciding on the channels
 * first because a group's visibility depends on them.
 */
#include "record/GroupTreeFilter.h"

#include "Plimsa/GroupTreeView.h"

#include <QStandardItemModel>

void FilterGroupTree(GroupTreeView* tree, const QString& text)
{
    if (!tree)
        return;
    const QString filter = text.trimmed();
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        bool childMatched = false;
        for (int child = 0; child < group->rowCount(); ++child) {
            const QModelIndex index = group->child(child)->index();
            const bool channel = tree->getItemType(index) == VMSTreeView::KindVideo;
            const bool shown = channel && (filter.isEmpty() || group->child(child)->text().contains(filter));
            // With an empty filter no child counts as a match; groups are then shown by the
            // filter.isEmpty() test below. A group whose own name matches stays visible even if
            // its channels are hidden.
            childMatched = childMatched || (shown && !filter.isEmpty());
            tree->setRowHidden(child, group->index(), !shown);
        }
        const bool groupShown =
            filter.isEmpty() || childMatched || tree->getItemText(group->index()).contains(filter);
        tree->setRowHidden(row, QModelIndex(), !groupShown);
    }
}
