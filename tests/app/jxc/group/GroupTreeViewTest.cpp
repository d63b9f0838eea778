// The draggable group tree: nodes by item mask, order, changes from its owner, and the drag message of
// each node kind, read back as a receiving page reads it.
#include "GroupFixture.h"

#include "group/JXCGroupTreeView.h"
#include "group/JXCGroupTreeViewEmap.h"

#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeModel.h"

#include <QMimeData>

namespace {
// Item ids are built from the group's id: group 7 with one video and one alarm input holds 701 and
// 751. The two ranges stay apart up to 50 videos; a 51st would take the id of the first alarm
// input. Videos are added first, so they also come first among the group's nodes.
RefPtr<IVMSDataGRP> Group(uint32_t id, const QString& name, int videos = 0, int alarms = 0)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(id);
    group->SetName(name);
    for (int i = 1; i <= videos; ++i) {
        RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
        item->SetID(id * 100 + i);
        item->SetChnIndex(i);
        item->SetName(QStringLiteral("%1 cam %2").arg(name).arg(i));
        item->SetState(i == 1 ? IVMSDataGRPItem::kStateOnline : 1);
        group->AddItem(item.get());
    }
    for (int i = 1; i <= alarms; ++i) {
        RefPtr<IVMSDataGRPAlarmInItem> item(IVMSDataGRPAlarmInItem::CreateObject());
        item->SetID(id * 100 + 50 + i);
        item->SetName(QStringLiteral("%1 in %2").arg(name).arg(i));
        group->AddItem(item.get());
    }
    return group;
}

// Reads the text the top-level rows display, in row order, so one comparison checks both the names
// and their order. A display name differing from the record's stored name is seen as displayed.
QStringList GroupNames(const JXCGroupTreeView& tree)
{
    QStringList names;
    for (int row = 0; row < tree.GetModel()->rowCount(); ++row)
        names << tree.GetModel()->index(row, 0).data().toString();
    return names;
}

// What a receiving page reads from the drag of a node; source -1 when nothing was set.
struct Read
{
    // These defaults come back unchanged when the tree gives no mime object, so a caller that
    // finds -1 and not valid cannot tell whether an object was made.
    int source = -1;
    uint32_t group = 0;
    QList<uint32_t> ids;
    bool valid = false;
};

Read DragOf(JXCGroupTreeView& tree, const QModelIndex& index)
{
    Read read;
    // No drag takes the mime object over here, so the scoped pointer deletes it on either return.
    QScopedPointer<QMimeData> mime(tree.CreateDragMimeData(index));
    if (!mime)
        return read;
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    // The message is rebuilt from its JSON text, so the values compared are those that survive the
    // transfer. EXPECT is used because an ASSERT returns void, which a function returning Read
    // does not allow.
    EXPECT_EQ(message->LoadJsonString(mime->text().toUtf8()), 0);
    read.source = message->GetSoruceType();
    read.group = message->GetGroupId();
    read.ids = message->GetIDs();
    read.valid = message->IsValid();
    return read;
}
} // namespace

TEST(GroupTreeViewTest, NodesFollowTheItemMaskAndTheOwnersChanges)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    groups->Add(Group(1, QStringLiteral("Lobby"), 2, 1).get());
    groups->Add(Group(IVMSDataGRP::kDefaultGroupId, QStringLiteral("K6927_DefaultGroup")).get());
    // Changes the record inside the list before InitData reads it. The later UpdateGroup gets the
    // name "Mine" without this step and still has to show "Default group".
    JXCGroupTreeView::ApplyDisplayName(groups->At(1));

    JXCGroupTreeView all;
    all.InitData(groups.get());
    ASSERT_EQ(GroupNames(all), (QStringList{QStringLiteral("Lobby"), QStringLiteral("Default group")}));
    const QModelIndex lobby = all.GetModel()->index(0, 0);
    // No mask was set on this tree, so both kinds appear: two videos in rows 0 and 1, then one
    // alarm input in row 2.
    ASSERT_EQ(all.GetModel()->rowCount(lobby), 3);
    EXPECT_EQ(all.GetItemType(all.GetModel()->index(0, 0, lobby)), uint32_t(VMS_OBJ_GRP_VIDEO_ITEM));
    EXPECT_EQ(all.GetItemType(all.GetModel()->index(2, 0, lobby)), uint32_t(VMS_OBJ_GRP_ALARMIN_ITEM));
    EXPECT_EQ(all.GetItemType(lobby), uint32_t(VMS_OBJ_GRP));
    EXPECT_EQ(all.GetItemType(QModelIndex()), 0u);
    // Item 102 is 1 * 100 + 2, the second video of group 1, hence row 1 below it.
    EXPECT_EQ(all.IndexOfItem(1, VMS_OBJ_GRP_VIDEO_ITEM, 102), all.GetModel()->index(1, 0, lobby));

    JXCGroupTreeView video;
    video.SetItemMask(JXCGroupTreeView::kMaskVideo);
    video.InitData(groups.get());
    EXPECT_EQ(video.GetModel()->rowCount(video.GetModel()->index(0, 0)), 2);
    JXCGroupTreeView none;
    // A mask of 0 leaves the group row itself in place and empties it. The e-map tree below gets
    // the same mask and still shows members.
    none.SetItemMask(0);
    none.InitData(groups.get());
    EXPECT_EQ(none.GetModel()->rowCount(none.GetModel()->index(0, 0)), 0);

    // A group already shown is refused; the default group takes its display name whatever it carries.
    EXPECT_EQ(all.AddGroup(Group(1, QStringLiteral("Lobby again")).get()), -1);
    EXPECT_EQ(all.AddGroup(nullptr), -1);
    // Kept in a variable because ContainsGroup and RemoveGroup are later given this same record.
    RefPtr<IVMSDataGRP> gate = Group(2, QStringLiteral("Gate"), 1);
    EXPECT_EQ(all.AddGroup(gate.get()), 0);
    EXPECT_EQ(GroupNames(all).last(), QStringLiteral("Gate"));
    RefPtr<IVMSDataGRP> renamedDefault = Group(IVMSDataGRP::kDefaultGroupId, QStringLiteral("Mine"), 1);
    // The old record names the row to change and the new one fills it. The default group had no
    // members and the new record has one video, so a child count of 1 shows that the members were
    // rebuilt too.
    EXPECT_EQ(all.UpdateGroup(groups->At(1), renamedDefault.get(), true), 0);
    EXPECT_EQ(GroupNames(all).at(1), QStringLiteral("Default group"));
    EXPECT_EQ(all.GetModel()->rowCount(all.IndexOfGroup(IVMSDataGRP::kDefaultGroupId)), 1);
    // Without an old record there is no row to replace; the call is refused and the gate group
    // stays where it is.
    EXPECT_EQ(all.UpdateGroup(nullptr, gate.get(), true), -1);
    EXPECT_TRUE(all.ContainsGroup(gate.get()));
    EXPECT_EQ(all.RemoveGroup(gate.get()), 0);
    EXPECT_FALSE(all.ContainsGroup(gate.get()));
    EXPECT_EQ(all.RemoveGroup(nullptr), -1);
}

TEST(GroupTreeViewTest, GroupsSortByTheirBytes)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    // The ids follow the list's count, so the four groups get 1 to 4 in the order written here.
    for (const char* name : {"alpha", "Beta", "Alpha", "Al"})
        groups->Add(Group(groups->GetCount() + 1, QLatin1String(name)).get());
    JXCGroupTreeView tree;
    tree.InitData(groups.get());
    tree.SortGroups(0);
    // Capitals have smaller byte values than small letters, so "Beta" comes before "alpha"; "Al"
    // precedes "Alpha" because it is its beginning. An order that ignored case would put "Alpha"
    // and "alpha" side by side.
    EXPECT_EQ(GroupNames(tree), (QStringList{"Al", "Alpha", "Beta", "alpha"}));
    // 1 gives the exact reverse. Row 0 is then "alpha", the first group added, which is why its
    // record is compared with entry 0 of the list.
    tree.SortGroups(1);
    EXPECT_EQ(GroupNames(tree), (QStringList{"alpha", "Beta", "Alpha", "Al"}));
    // Members move with their group.
    EXPECT_EQ(tree.GetModel()->index(0, 0).data(VMSTreeModel::kRecordRole).value<qint64>(),
              reinterpret_cast<qintptr>(groups->At(0)));
}

TEST(GroupTreeViewTest, DragMessagesOfEachNodeKind)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    groups->Add(Group(7, QStringLiteral("Lobby"), 1, 1).get());
    JXCGroupTreeView tree;
    tree.InitData(groups.get());
    const QModelIndex group = tree.GetModel()->index(0, 0);

    // A whole group carries its own id in the id list as well, not the ids of its members 701 and
    // 751.
    const Read whole = DragOf(tree, group);
    EXPECT_EQ(whole.source, int(PreviewDragDropMSg::Group));
    EXPECT_EQ(whole.group, 7u);
    EXPECT_EQ(whole.ids, QList<uint32_t>{7});
    const Read video = DragOf(tree, tree.GetModel()->index(0, 0, group));
    EXPECT_EQ(video.source, int(PreviewDragDropMSg::VideoItems));
    EXPECT_EQ(video.group, 7u);
    EXPECT_EQ(video.ids, QList<uint32_t>{701});
    // Alarm inputs are dragged from the e-map tree only: here the message has nothing set.
    const Read alarm = DragOf(tree, tree.GetModel()->index(1, 0, group));
    EXPECT_EQ(alarm.source, -1);
    EXPECT_FALSE(alarm.valid);
    EXPECT_EQ(tree.GenerateDragMessage(QModelIndex()), nullptr);
}

using GroupTreeViewEmapTest = GroupFixture;

TEST_F(GroupTreeViewEmapTest, MapBindingFirstThenEveryMemberAndNoGroupDrags)
{
    RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
    // The binder has to be on the server before its id is read for the group below, and the tree
    // has to find it there.
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_EMAP, binder.get()), 0);
    RefPtr<IVMSDataGRP> bound = Group(3, QStringLiteral("Bound"), 1, 1);
    bound->SetEMapBinderID(binder->GetID());
    RefPtr<IVMSDataGRP> missing = Group(4, QStringLiteral("Missing"), 1);
    // No binder has this id, so the second group points to a map that does not exist. Its node
    // must then show its one video and no map row.
    missing->SetEMapBinderID(binder->GetID() + 50);
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    groups->Add(bound.get());
    groups->Add(missing.get());

    JXCGroupTreeViewEmap tree;
    // Set before InitData, because telling an existing binder from a missing one while the nodes
    // are built takes a server to ask.
    tree.SetServer(m_server);
    tree.SetItemMask(0);
    tree.InitData(groups.get());
    const QModelIndex first = tree.GetModel()->index(0, 0);
    // Despite the mask of 0 there are three rows: the map binder in row 0, video 301 in row 1 and
    // alarm input 351 in row 2.
    ASSERT_EQ(tree.GetModel()->rowCount(first), 3);
    EXPECT_EQ(tree.GetItemType(tree.GetModel()->index(0, 0, first)), uint32_t(VMS_OBJ_EMAP_BINDER));
    EXPECT_EQ(tree.GetModel()->rowCount(tree.GetModel()->index(1, 0)), 1);

    // The group node that drags as a Group message in the plain tree gives no valid message here.
    EXPECT_FALSE(DragOf(tree, first).valid);
    const Read map = DragOf(tree, tree.GetModel()->index(0, 0, first));
    EXPECT_EQ(map.source, int(PreviewDragDropMSg::MapBinder));
    EXPECT_EQ(map.ids, QList<uint32_t>{binder->GetID()});
    const Read alarm = DragOf(tree, tree.GetModel()->index(2, 0, first));
    EXPECT_EQ(alarm.source, int(PreviewDragDropMSg::AlarmInItems));
    EXPECT_EQ(alarm.group, 3u);
    EXPECT_EQ(alarm.ids, QList<uint32_t>{351});
}
