/*
 * Fills a tree with groups as top rows and their video and alarm-in items below, where the item
 * type mask decides which kinds get rows. addChildren builds the rows under a group, and
 * getItemByObjId finds one again for the setters of check and play state. A dragged row is turned
 * into a PreviewDragDropMSg that names its kind, its group and its id.
 */
#include "Plimsa/GroupTreeView.h"

#include "Plimsa/PreviewDragDropMSg.h"

#include "Dovrel/IVMSDataGRP.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QStandardItemModel>

GroupTreeView::GroupTreeView(QWidget* parent) : VMSTreeView(parent)
{
    setItemType(kShowVideo);
}

// The argument has two meanings: 0 and 1 hide or show the whole view as a bool would, while
// another value is an item type mask. A mask with the value 1 therefore counts as show.
void GroupTreeView::setVisible(int mask)
{
    if (mask == 0 || mask == 1) {
        VMSTreeView::setVisible(mask == 1);
        return;
    }
    setItemType(mask);
    // rows already made of a kind the mask leaves out hide
    QStandardItemModel* model = getModel();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStandardItem* top = model->item(row);
        for (int child = 0; child < top->rowCount(); ++child) {
            const int kind = top->child(child)->data(kKindRole).toInt();
            const bool left =
                (kind == KindVideo && !(mask & kShowVideo)) || (kind == KindAlarmIn && !(mask & kShowAlarm));
            // Rows are hidden rather than removed, so a later mask that includes their kind brings
            // them back without a new create.
            setRowHidden(child, top->index(), left);
        }
    }
}

// The type, role, drag and check settings come before create, so they are in place when the rows
// are made.
void GroupTreeView::CreateCheckedVideo(IVMSList* groups, int itemType, int userRole, bool drag)
{
    setItemType(itemType);
    setUserRole(userRole);
    setDragEnabled(drag);
    setCheckable(true);
    setDefaultCheckState(Qt::Unchecked);
    create(groups);
    setVisible(kShowVideo);
}

// Operation 0 adds a row for copy, 1 deletes the row of group, and another value returns false so
// that the caller can handle it. True means the operation is known, not that a row was made; copy
// is used by the add alone and left untouched otherwise.
bool GroupTreeView::ApplyGroupAddOrDelete(int operation, const IVMSData* group, IVMSData* copy)
{
    switch (operation) {
    case 0:
        if (QStandardItem* added = addItem(copy))
            collapse(added->index());
        return true;
    case 1:
        deleteItem(group);
        return true;
    default:
        return false;
    }
}

void GroupTreeView::addChildren(QStandardItem* row, IVMSData* record)
{
    auto* group = dynamic_cast<IVMSDataGRP*>(record);
    if (!group)
        return;
    // Category rows carry the group itself as their record, not an item, and come before the item
    // rows. Each has a mask bit of its own, apart from the bit for the items.
    const struct
    {
        int mask;
        int kind;
        const char* key;
    } categories[] = {{kShowVideoNode, KindVideo, "K0049_EncodeChannel"},
                      {kShowAlarmNode, KindAlarmIn, "K0050_AlarmIn"}};
    for (const auto& category : categories) {
        if (!(itemTypeMask() & category.mask))
            continue;
        if (QStandardItem* child = createItem(group, category.kind)) {
            // The table holds only the key; it is translated when the row is made, so the language
            // in use at that moment counts.
            child->setText(QCoreApplication::translate("QObject", category.key));
            row->appendRow(child);
        }
    }
    if (itemTypeMask() & kShowVideo) {
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            // The null tests only protect the calls on item; a null item still reaches createItem,
            // and a row is added only if that returns one.
            if (item && IsRtspHidden() && item->GetProtocolType() == VMS_STREAM_RTSP)
                continue;
            if (item && !Shows(item))
                continue;
            if (QStandardItem* child = createItem(item, KindVideo))
                row->appendRow(child);
        }
    }
    if (itemTypeMask() & kShowAlarm) {
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
            IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i);
            if (item && !Shows(item))
                continue;
            if (QStandardItem* child = createItem(item, KindAlarmIn))
                row->appendRow(child);
        }
    }
}

// Both ids are needed, as an item is looked up only beneath the group with groupId. The object
// type then separates rows whose records share an id but differ in kind, such as a video item and
// an alarm input. Null means no row matched.
QStandardItem* GroupTreeView::getItemByObjId(uint32_t groupId, uint32_t itemId, uint32_t objectType) const
{
    for (int row = 0; row < getModel()->rowCount(); ++row) {
        QStandardItem* top = getModel()->item(row);
        const IVMSData* group = getItemData(top);
        if (!group || group->GetID() != groupId)
            continue;
        for (int child = 0; child < top->rowCount(); ++child) {
            const IVMSData* data = getItemData(top->child(child));
            if (data && data->GetID() == itemId && data->GetObjectID() == objectType)
                return top->child(child);
        }
    }
    return nullptr;
}

void GroupTreeView::setItemCheckState(uint32_t groupId, uint32_t itemId, Qt::CheckState state)
{
    VMSTreeView::setItemCheckState(getItemByObjId(groupId, itemId, VMS_OBJ_GRP_VIDEO_ITEM), state);
}

void GroupTreeView::setItemPlayStatus(uint32_t groupId, uint32_t itemId, int status)
{
    if (QStandardItem* item = getItemByObjId(groupId, itemId, VMS_OBJ_GRP_VIDEO_ITEM))
        item->setData(status, kPlayRole);
}

// Returns a new message, or null where nothing can be dragged: a row without a record, or a group
// while m_dragGroups is off.
JXCDragDropMessage* GroupTreeView::GenerateDragMessage(const QModelIndex& index)
{
    const IVMSData* record = getItemData(index);
    if (!record)
        return nullptr;
    const int kind = getItemKind(index);
    if (kind == KindGroup && !m_dragGroups)
        return nullptr;
    auto* message = new PreviewDragDropMSg();
    if (kind == KindGroup) {
        message->SetSourceType(PreviewDragDropMSg::Group);
        message->SetGroupId(record->GetID());
        message->SetIDs({record->GetID()});
    } else {
        message->SetSourceType(kind == KindVideo ? PreviewDragDropMSg::VideoItems
                                                 : PreviewDragDropMSg::AlarmInItems);
        // For an item the group id comes from its record's relation to VMS_OBJ_GRP, whereas a
        // group row gives its own id for both.
        message->SetGroupId(record->GetRelateDataID(VMS_OBJ_GRP));
        message->SetIDs({record->GetID()});
    }
    return message;
}
