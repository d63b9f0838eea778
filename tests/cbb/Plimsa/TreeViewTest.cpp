/*
 * Builds group and device trees from lists of records and checks the rows, check states, filtering
 * and drag data that come out. The group tests share one list maker and differ in the options set
 * around create: the item mask, RTSP hiding, checkability and a limit on checked items. The device
 * test makes its own flat list and leaves one device out. Rows are read through the tree's
 * standard item model, and look-ups by id or record must agree with it.
 */
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Two groups: group 1 with three video items (the last over RTSP) and one alarm input, group 2 empty.
RefPtr<IVMSList> MakeGroups()
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (uint32_t groupId = 1; groupId <= 2; ++groupId) {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetID(groupId);
        group->SetName(QStringLiteral("Group %1").arg(groupId));
        // The group test sits in the loop condition, so for group 2 the body never runs and the
        // group stays empty.
        for (uint32_t id = 1; groupId == 1 && id <= 3; ++id) {
            RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
            item->SetID(id);
            item->SetGroupId(groupId);
            item->SetName(QStringLiteral("Camera %1").arg(id));
            // Items 1 and 2 stay when RTSP is hidden and item 3 goes, which leaves two video rows.
            item->SetProtocolType(id == 3 ? VMS_STREAM_RTSP : VMS_STREAM_PRIVATE);
            group->AddItem(item.get());
        }
        if (groupId == 1) {
            // VMSCreateObject is given the object type at run time, so the cast is right only
            // while that type matches the class.
            RefPtr<IVMSDataGRPItem> input(
                static_cast<IVMSDataGRPItem*>(VMSCreateObject(VMS_OBJ_GRP_ALARMIN_ITEM)));
            input->SetID(9);
            input->SetGroupId(groupId);
            input->SetName(QStringLiteral("Door contact"));
            group->AddItem(input.get());
        }
        list->Add(group.get());
    }
    return list;
}
} // namespace

TEST(GroupTreeViewTest, BuildsItemsByMaskAndHidesRtsp)
{
    GroupTreeView tree;
    tree.setVisible(GroupTreeView::kShowVideo | GroupTreeView::kShowAlarm);
    tree.hideRtsp(true);
    // The list is a temporary that ends with this statement, so whatever the rows give later has
    // to be held by the tree itself.
    tree.create(MakeGroups().get());
    QStandardItemModel* model = tree.getModel();
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->item(0)->rowCount(), 3); // two video items and the alarm input
    EXPECT_EQ(model->item(0)->child(2)->text(), "Door contact");
    EXPECT_EQ(tree.getItemType(model->item(0)->child(0)->index()), VMSTreeView::KindVideo);
    EXPECT_EQ(tree.getItemType(model->item(0)->child(2)->index()), VMSTreeView::KindAlarmIn);
    EXPECT_EQ(tree.getItemByObjId(1, 2, VMS_OBJ_GRP_VIDEO_ITEM), model->item(0)->child(1));
    // Item 3 is in the list but got no row, so the look-up by group id, item id and type gives
    // null.
    EXPECT_EQ(tree.getItemByObjId(1, 3, VMS_OBJ_GRP_VIDEO_ITEM), nullptr);
    // Role 256 holds the record's address.
    IVMSData* record = tree.getItemData(model->item(0)->child(1)->index());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(model->item(0)->child(1)->data(256).value<qint64>(), reinterpret_cast<qintptr>(record));

    // The match ignores case, "door" finding "Door contact". Group 1 stays visible for the sake of
    // that child, while its first camera and the empty group 2 are hidden.
    tree.filterItem(QStringLiteral("door"));
    EXPECT_FALSE(tree.isRowHidden(0, QModelIndex()));
    EXPECT_TRUE(tree.isRowHidden(1, QModelIndex()));
    EXPECT_TRUE(tree.isRowHidden(0, model->item(0)->index()));
    EXPECT_FALSE(tree.isRowHidden(2, model->item(0)->index()));
}

TEST(GroupTreeViewTest, ChecksPropagateRespectTheLimitAndAreReported)
{
    GroupTreeView tree;
    tree.setCheckable(true);
    tree.create(MakeGroups().get());
    tree.setMaxChecked(2);
    QStandardItemModel* model = tree.getModel();
    QSignalSpy checked(&tree, &VMSTreeView::itemChecked);
    QSignalSpy clicked(&tree, &VMSTreeView::itemClicked);
    QSignalSpy limit(&tree, &VMSTreeView::sigMaxChecked);

    model->item(0)->child(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(model->item(0)->checkState(), Qt::PartiallyChecked);
    // Checking the child also changes its parent's state, yet only one check is reported, so the
    // parent's update does not count as a second one.
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.at(0).at(1).toUInt(), 1u);
    EXPECT_EQ(checked.at(0).at(2).toUInt(), 1u);
    EXPECT_EQ(clicked.count(), 1);

    model->item(0)->child(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(model->item(0)->checkState(), Qt::PartiallyChecked); // three video items, RTSP not hidden
    // A third check goes past the limit of 2: the signal fires once and the item is set back to
    // unchecked.
    model->item(0)->child(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(limit.count(), 1);
    EXPECT_EQ(model->item(0)->child(2)->checkState(), Qt::Unchecked);

    RefPtr<IVMSList> out(IVMSList::CreateObject());
    // The return value is a status and not a count; the two checked records, ids 1 and 2, are put
    // into the list, so position 1 holds id 2.
    EXPECT_EQ(tree.getCheckedItems(out.get(), false), 0);
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_EQ(out->At(1)->GetID(), 2u);
}

TEST(GroupTreeViewTest, DragsGroupOrItemAsPreviewMessage)
{
    GroupTreeView tree;
    tree.create(MakeGroups().get());
    QStandardItemModel* model = tree.getModel();
    // Child row 1 is item 2 of group 1, which gives the group id and the id list expected below.
    std::unique_ptr<QMimeData> mime(tree.CreateDragMimeData(model->item(0)->child(1)->index()));
    ASSERT_TRUE(mime);
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    ASSERT_EQ(message->LoadJsonString(mime->text().toUtf8()), 0);
    EXPECT_EQ(message->GetSoruceType(), PreviewDragDropMSg::VideoItems);
    EXPECT_EQ(message->GetGroupId(), 1u);
    EXPECT_EQ(message->GetIDs(), QList<uint32_t>({2}));

    tree.setDragGroupEnabled(false);
    // Row 1 is a group and not an item, so with group dragging off it gives no drag data.
    EXPECT_EQ(tree.CreateDragMimeData(model->item(1)->index()), nullptr);
}

TEST(DeviceTreeViewTest, DevicesWithoutServerAndExcludedDevice)
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (uint32_t id = 1; id <= 3; ++id) {
        RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
        device->SetID(id);
        device->SetName(QStringLiteral("NVR %1").arg(id));
        devices->Add(device.get());
    }
    DeviceTreeView tree;
    // The exclusion is set before create builds the rows. Devices 1 and 3 remain, so "NVR 3" moves
    // up to row 1.
    tree.setExcludeItem(devices->At(1));
    tree.create(devices.get());
    ASSERT_EQ(tree.getModel()->rowCount(), 2);
    EXPECT_EQ(tree.getModel()->item(1)->text(), "NVR 3");
    EXPECT_EQ(tree.getItem(devices->At(1)), nullptr);
    std::unique_ptr<QMimeData> mime(tree.CreateDragMimeData(tree.getModel()->item(1)->index()));
    ASSERT_TRUE(mime);
    EXPECT_FALSE(mime->data(QString::fromLatin1(JXCDragDropMessage::kMimeType)).isEmpty());
    EXPECT_TRUE(tree.deleteItem(devices->At(0)));
    EXPECT_EQ(tree.getModel()->rowCount(), 1);
}
