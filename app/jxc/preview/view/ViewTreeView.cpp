/*
 * Builds the tree of saved views from standard items, in which giving a view record to a row also
 * builds the window rows under it. Creating a row and refreshing an existing one therefore share
 * one path through setItemData. For a drag, the record behind the row under the cursor is turned
 * into the message.
 */
#include "preview/view/ViewTreeView.h"

#include "preview/view/ViewWindowItem.h"

#include "group/JXCGroupTreeView.h"

#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Plimsa/DAVIrovude.h"
#include "base/PlainToolTip.h"

#include <QDebug>
#include <QStandardItemModel>

ViewTreeView::ViewTreeView(QWidget* parent) : VMSTreeView(parent)
{
    setExpandsOnDoubleClick(false);
    setDragEnabled(true);
}

QStandardItem* ViewTreeView::addItem(IVMSData* record)
{
    // The cast yields null for a record that is not a view, which then ends without a row.
    return createView(nullptr, dynamic_cast<IVMSDataPanelVIEW*>(record));
}

QStandardItemModel* ViewTreeView::createModel(IVMSList* views)
{
    create(views);
    return getModel();
}

QStandardItem* ViewTreeView::createView(QStandardItem* /*parent*/, IVMSDataPanelVIEW* view)
{
    // the item's data builds its channel rows
    QStandardItem* row = createItem(view, KindView);
    if (!row)
        return nullptr;
    // The row joins the model only here, after its children were made, so it appears complete.
    row->setIcon(DAVIrovude::getIcon(QStringLiteral("preview"), QStringLiteral("view_normal.png"), 0, 0));
    getModel()->appendRow(row);
    return row;
}

bool ViewTreeView::setItemData(QStandardItem* item, IVMSData* record)
{
    // The base fills the item first, since the tooltip below is taken from the item's text.
    if (!VMSTreeView::setItemData(item, record))
        return false;
    item->setToolTip(PlainToolTip(item->text()));
    auto* view = dynamic_cast<IVMSDataPanelVIEW*>(record);
    // Other records, such as the group items of window rows, are done here and get no children.
    if (!view)
        return true;
    // Old children go first; otherwise a second call for a view with three windows would show six
    // rows.
    item->removeRows(0, item->rowCount());
    createVideoItem(item, view);
    return true;
}

int ViewTreeView::createVideoItem(QStandardItem* viewItem, IVMSDataPanelVIEW* view)
{
    if (!viewItem || !view)
        return -4;
    // every window the view holds, wherever it sits: walking the indexes 0 to count - 1 would leave out
    // a window above them (a view whose windows had an empty one between them)
    for (const auto& windowItem : ViewWindowItems(m_server, view)) {
        QStandardItem* child = createItem(windowItem.get(), KindVideo);
        // A window whose row cannot be made is skipped and the others still appear.
        if (!child)
            continue;
        child->setIcon(DAVIrovude::getCommonIcon(QStringLiteral("chn_video")));
        viewItem->appendRow(child);
    }
    return 0;
}

PreviewDragDropMSg* ViewTreeView::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid()) {
        qDebug() << "cursor index is invalid====>No item under cursor!";
        return nullptr;
    }
    const IVMSData* record = getItemData(index);
    return record ? JXCGroupTreeView::MessageFor(record) : nullptr;
}
