/*
 * Drives the device tree panel and its nodes with records kept by the fixture's server. Most panel
 * tests fill the tree with LoadDevices and then click, filter or hand over changed records
 * directly; one attaches a ServerEventFeed instead and lets the server's own notices fill and
 * change the tree. Checks go through the view's model, whose indexes lead to the nodes by
 * IndexToDevNode. The last two tests use bare nodes without a panel, for their names and for the
 * order of children.
 */
#include "DeviceToolsFixture.h"
#include "Screenshot.h"

#include "device/tools/DevNodeCreator.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/DeviceTreeModel.h"
#include "device/tools/FaceSmartDevCreator.h"
#include "device/tools/JXCDeviceTreeView.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/DevTreeDragMsg.h"
#include "support/ServerEventFeed.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {
// Without a parent this gives a device row; with a device's index as parent it gives one of its
// channel rows.
QModelIndex Row(JXCDeviceTreeView* tree, int row, const QModelIndex& parent = QModelIndex())
{
    return tree->model()->index(row, 0, parent);
}

// Filtering hides rows in the view and leaves them in the model, so the view has to be asked and
// indexes taken earlier stay usable.
bool Hidden(JXCDeviceTreeView* tree, const QModelIndex& index)
{
    return tree->isRowHidden(index.row(), index.parent());
}
} // namespace

// Gives each test one online recorder with channels, one camera that cannot be reached and one
// record server. With the server left out, the recorder is row 0 of the tree and the camera row 1.
class DeviceChanWidgetTest : public DeviceToolsFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, since the devices below are added through the base fixture.
        DeviceToolsFixture::SetUp();
        m_online = AddDevsimDevice(0);
        m_offline =
            AddDevice(QStringLiteral("Cam (lobby)+"), VMS_DEV_IPC, QStringLiteral("tovi"), DeadPort(), 1, 0);
        AddDevice(QStringLiteral("Recorder"), VMS_DEV_RECORD_SERVER, QStringLiteral("tovi"), DeadPort(), 0);
    }

    RefPtr<IVMSDataDEV> m_online;
    RefPtr<IVMSDataDEV> m_offline;
    // Outlives the server (members go after TearDown).
    ServerEventFeed m_feed;
};

TEST_F(DeviceChanWidgetTest, ListsDevicesWithChannelsAndOnlineState)
{
    DeviceChanWidget panel;
    panel.LoadDevices();
    JXCDeviceTreeView* tree = panel.TreeView();
    ASSERT_EQ(tree->model()->rowCount(), 2); // the record server stays out
    const QModelIndex device = Row(tree, 0);
    EXPECT_EQ(device.data().toString(), QStringLiteral("NVR 1"));
    ASSERT_EQ(tree->model()->rowCount(device), kChannels);
    EXPECT_EQ(Row(tree, 1, device).data().toString(), QStringLiteral("NVR 1 cam 2"));
    // Status 2 means online and 1 offline. The last check shows that a channel of an offline
    // device counts as offline too.
    EXPECT_EQ(IndexToDevNode(device)->GetStatus(), 2);
    EXPECT_EQ(IndexToDevNode(Row(tree, 1))->GetStatus(), 1);
    EXPECT_EQ(IndexToDevNode(Row(tree, 0, Row(tree, 1)))->GetStatus(), 1);
    panel.resize(275, 400);
    panel.show();
    tree->expandAll();
    SaveScreenshot(&panel, QStringLiteral("device-tree-panel"));
}

TEST_F(DeviceChanWidgetTest, DoubleClickOnOnlineChannelSendsItsMessage)
{
    DeviceChanWidget panel;
    panel.LoadDevices();
    panel.show();
    JXCDeviceTreeView* tree = panel.TreeView();
    // Rows under a folded device have no visual rectangle, so the channel could not be clicked
    // without this.
    tree->expandAll();
    // The positions below are only dependable once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy added(&panel, &DeviceChanWidget::OnAddChannel);
    QSignalSpy clicked(&panel, &DeviceChanWidget::sigDoubleClicked);

    const QModelIndex channel = Row(tree, 1, Row(tree, 0));
    const QPoint at = tree->visualRect(channel).center();
    // The view accepts a double click only on the row that was pressed last, so a plain click on
    // the same spot goes first.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(added.count(), 1);
    RefPtr<DevTreeDragMsg> message(new DevTreeDragMsg());
    // The signal carries the message as JSON text. Loading it into a fresh object checks the text
    // itself, and 0 means that it was read.
    ASSERT_EQ(message->LoadJsonString(added.first().at(0).toString().toUtf8()), 0);
    EXPECT_EQ(message->GetDevId(), m_online->GetID());
    // Channel indexes start at 1 while rows start at 0, so row 1 is channel 2.
    EXPECT_EQ(message->GetChnIndex(), 2);
    EXPECT_EQ(message->GetChnName(), QStringLiteral("NVR 1 cam 2"));
    EXPECT_EQ(message->GetSoruceType(), int(DevTreeDragMsg::VideoChannel));

    // Offline devices and their channels give nothing.
    added.clear();
    clicked.clear();
    // the channel first: a double click on the device row folds it
    for (const QModelIndex& offline : {Row(tree, 0, Row(tree, 1)), Row(tree, 1)}) {
        // The click point must lie inside the viewport, and the rectangle is taken after scrolling
        // because scrolling moves it.
        tree->scrollTo(offline);
        const QPoint point = tree->visualRect(offline).center();
        // apart from the clicks before, so that no press joins them
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, point);
    }
    // The double click itself is still reported for both offline rows; only the message to add a
    // channel is held back.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(added.count(), 0);

    // A drag carries the same text under the library's MIME type and as plain text.
    std::unique_ptr<QMimeData> mime(tree->CreateDragMimeData(Row(tree, 0)));
    // The caller owns the returned data, which is why it sits in a unique_ptr. For the offline
    // device at the end the result is null, so no drag can start.
    ASSERT_TRUE(mime);
    RefPtr<DevTreeDragMsg> dragged(new DevTreeDragMsg());
    ASSERT_EQ(dragged->LoadJsonString(mime->data(QLatin1String(JXCDragDropMessage::kMimeType))), 0);
    EXPECT_EQ(dragged->GetSoruceType(), int(DevTreeDragMsg::Device));
    EXPECT_EQ(mime->text().toUtf8(), mime->data(QLatin1String(JXCDragDropMessage::kMimeType)));
    EXPECT_FALSE(tree->CreateDragMimeData(Row(tree, 1)));
}

// The filter text is a plain substring, not a pattern: ".*" hides everything because no name
// contains those two characters, whereas a pattern would match every name.
TEST_F(DeviceChanWidgetTest, FilterTakesTextLiterally)
{
    DeviceChanWidget panel;
    panel.LoadDevices();
    JXCDeviceTreeView* tree = panel.TreeView();
    const QModelIndex nvr = Row(tree, 0);
    const QModelIndex cam = Row(tree, 1);
    struct Case
    {
        QString text;
        bool nvrShown;
        bool nvrCam2Shown;
        bool camShown;
    };
    // A match on a channel keeps its device visible: "cam 2" is not in "NVR 1" but is in "NVR 1
    // cam 2", so both rows show. "nvr" finds the device regardless of case, yet its channel "NVR 1
    // cam 2" is hidden since channels are compared with case.
    const Case cases[] = {
        {QString(), true, true, true},
        {QStringLiteral("(lobby)+"), false, false, true},
        {QStringLiteral("("), false, false, true},
        {QStringLiteral("cam 2"), true, true, false},
        {QStringLiteral("CAM 2"), false, false, false}, // channels compare with case
        {QStringLiteral("nvr"), true, false, false},    // devices without, channels with case
        {QStringLiteral(".*"), false, false, false},
    };
    for (const Case& c : cases) {
        panel.FilterBox()->setText(c.text);
        // The filter has taken effect by the time setText returns, so no wait is needed. Each
        // row's own flag is read, so a channel must be hidden itself and not merely lie under a
        // hidden device.
        EXPECT_EQ(!Hidden(tree, nvr), c.nvrShown) << qPrintable(c.text);
        EXPECT_EQ(!Hidden(tree, Row(tree, 1, nvr)), c.nvrCam2Shown) << qPrintable(c.text);
        EXPECT_EQ(!Hidden(tree, cam), c.camShown) << qPrintable(c.text);
    }
    // Text longer than the limit is cut to it, not refused, even when it is set from code.
    panel.FilterBox()->setText(QString(65, QLatin1Char('x')));
    EXPECT_EQ(panel.FilterBox()->text().size(), DeviceChanWidget::kFilterMaxLength);
}

TEST_F(DeviceChanWidgetTest, ChannelChangesFollowTheCreator)
{
    DeviceChanWidget panel;
    panel.LoadDevices();
    JXCDeviceTreeView* tree = panel.TreeView();
    const QModelIndex nvr = Row(tree, 0);
    IVMSDataDevNode* node = IndexToDevNode(Row(tree, 0, nvr));
    auto* oldChannel = dynamic_cast<IVMSDataCHN*>(node->GetData());
    ASSERT_TRUE(oldChannel);
    // The node drops its record when the tree replaces it: the test keeps its own copies.
    RefPtr<IVMSDataCHN> renamed(static_cast<IVMSDataCHN*>(oldChannel->Clone()));
    renamed->SetChnName(QStringLiteral("Renamed"));
    RefPtr<IVMSDataCHN> before(static_cast<IVMSDataCHN*>(oldChannel->Clone()));
    // The new record comes first and the old one second. The creator judges each of them, and the
    // two verdicts decide whether the row is replaced, inserted, removed or left alone.
    tree->UpdateChannel(renamed.get(), before.get());
    EXPECT_EQ(Row(tree, 0, nvr).data().toString(), QStringLiteral("Renamed"));

    // Accepted now but not before: inserted in index order; accepted before but not now: removed.
    RefPtr<IVMSDataCHN> extra(static_cast<IVMSDataCHN*>(before->Clone()));
    // A different ID makes this another channel of the same device, and index 9 places it behind
    // the existing ones.
    extra->SetID(before->GetID() + 100);
    extra->SetChnIndex(9);
    // A port record is one that the creator refuses under the video channel flag, so it can stand
    // for "not accepted" on either side of the change. It names the same device.
    RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
    port->SetDeviceId(m_online->GetID());
    tree->UpdateChannel(extra.get(), port.get());
    ASSERT_EQ(tree->model()->rowCount(nvr), kChannels + 1);
    EXPECT_EQ(IndexToDevNode(Row(tree, kChannels, nvr))->GetIndex(), 9);
    // The same pair the other way round: the channel was accepted before and its successor is not,
    // so the row goes.
    tree->UpdateChannel(port.get(), extra.get());
    EXPECT_EQ(tree->model()->rowCount(nvr), kChannels);

    // With this flag the creator refuses video channels, so the renamed record counts as
    // unaccepted both as old and as new.
    tree->SetCreatorFlags(DevNodeCreator::AlarmInputs);
    tree->UpdateChannel(renamed.get(), renamed.get());
    EXPECT_EQ(tree->model()->rowCount(nvr), kChannels); // refused both times: nothing changes
    tree->SetCreatorFlags(DevNodeCreator::VideoChannels);
    // A face creator shows only devices with its ability.
    DeviceChanWidget facePanel;
    // The creator and its flags are set before loading because they decide which devices get a row
    // at all.
    facePanel.SetNodeCreator(new FaceSmartDevCreator());
    facePanel.SetCreatorFlags(DevNodeCreator::VideoChannels); // as the face pages have it
    facePanel.LoadDevices();
    EXPECT_EQ(facePanel.TreeView()->model()->rowCount(), 0);
    // A device stored before its abilities were known is listed once a change brings them.
    RefPtr<IVMSDataDEV> learnt(static_cast<IVMSDataDEV*>(m_online->Clone()));
    learnt->SetSupport(FaceSmartDevCreator::kAbility, true);
    // The stored device lacked the ability and the changed one has it, so the change has to add
    // the device together with its channels.
    facePanel.OnDeviceModified(learnt.get(), m_online.get());
    ASSERT_EQ(facePanel.TreeView()->model()->rowCount(), 1);
    EXPECT_EQ(facePanel.TreeView()->model()->rowCount(Row(facePanel.TreeView(), 0)), kChannels);
    // Here old and new are both accepted, which must refresh the existing row and not add a second
    // one.
    facePanel.OnDeviceModified(learnt.get(), learnt.get());
    EXPECT_EQ(facePanel.TreeView()->model()->rowCount(), 1); // listed once
    // a recorder's channels are stored after it: each joins its device, once; a deleted one leaves
    const QModelIndex faceDevice = Row(facePanel.TreeView(), 0);
    // The record was cloned from a channel of this device and still carries its device ID, by
    // which it finds its parent. Adding it again must not make a second row.
    facePanel.TreeView()->AddChannel(extra.get());
    facePanel.TreeView()->AddChannel(extra.get());
    ASSERT_EQ(facePanel.TreeView()->model()->rowCount(faceDevice), kChannels + 1);
    EXPECT_EQ(IndexToDevNode(Row(facePanel.TreeView(), kChannels, faceDevice))->GetIndex(), 9);
    facePanel.TreeView()->RemoveChannel(extra.get());
    EXPECT_EQ(facePanel.TreeView()->model()->rowCount(faceDevice), kChannels);
}

TEST_F(DeviceChanWidgetTest, ServersStayOutWhenTheirRecordChanges)
{
    // An upper bound only: the waiting checks go on as soon as their condition holds.
    constexpr int kWaitMs = 10000;
    // Attached before the synchronisation, so that the notices it brings can reach the panel.
    // LoadDevices is not called here, so the rows come from those notices alone.
    ASSERT_EQ(m_feed.Attach(m_server), 0);
    DeviceChanWidget panel;
    JXCSyncronizeData(m_server, -1, true);
    JXCDeviceTreeView* tree = panel.TreeView();
    QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(), 2, kWaitMs);
    // The store's modify notice of the record server reaches the panel like any other.
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    // This list is a snapshot taken before the changes below. It serves to find the record server
    // and its ID, not to read its later state.
    JXCBatchGetDev(m_server, all.get());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = static_cast<IVMSDataDEV*>(all->At(i));
        if (device->GetType() != VMS_DEV_RECORD_SERVER)
            continue;
        RefPtr<IVMSDataDEV> changed(static_cast<IVMSDataDEV*>(device->Clone()));
        changed->SetName(QStringLiteral("Recorder renamed"));
        ASSERT_EQ(JXCUpdateDev(m_server, changed.get()), 0);
    }
    // A later change of a listed device tells that the notices before it have been handled.
    RefPtr<IVMSDataDEV> camera(static_cast<IVMSDataDEV*>(m_offline->Clone()));
    camera->SetName(QStringLiteral("Cam renamed"));
    ASSERT_EQ(JXCUpdateDev(m_server, camera.get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Row(tree, 1).data().toString(), QStringLiteral("Cam renamed"), kWaitMs);
    // Still two rows, so the recorder's rename did not bring it into the tree.
    EXPECT_EQ(tree->model()->rowCount(), 2);

    // A record whose channel count changes is built again at the end, a recorder as any other device.
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = static_cast<IVMSDataDEV*>(all->At(i));
        if (device->GetType() != VMS_DEV_RECORD_SERVER)
            continue;
        RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
        // Read afresh because the snapshot holds the old name. Growing a clone of that one would
        // write the old name back, and the last check expects the renamed recorder.
        ASSERT_EQ(JXCGetDev(m_server, device->GetID(), stored.get()), 0);
        RefPtr<IVMSDataDEV> grown(static_cast<IVMSDataDEV*>(stored->Clone()));
        grown->SetChanNumber(stored->GetChanNumber() + 1);
        ASSERT_EQ(JXCUpdateDev(m_server, grown.get()), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(), 3, kWaitMs);
    EXPECT_EQ(Row(tree, 2).data().toString(), QStringLiteral("Recorder renamed"));
}

TEST(DeviceTreeNode, OnlyTheTreesKindsHaveANameOfTheirOwn)
{
    RefPtr<IVMSDataDevNode> node(IVMSDataDevNode::NewDevNode());
    EXPECT_TRUE(node->GetName().isEmpty());
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    channel->SetChnName(QStringLiteral("Gate"));
    node->SetData(channel.get());
    EXPECT_EQ(node->GetName(), QStringLiteral("Gate"));
    // an account: no kind of this tree
    RefPtr<IVMSData> other(VMSCreateObject(VMS_OBJ_USR));
    ASSERT_TRUE(other);
    // Replacing the channel must also drop its name: the node falls back to an empty one and does
    // not keep "Gate".
    node->SetData(other.get());
    EXPECT_TRUE(node->GetName().isEmpty());
}

TEST(DeviceTreeNode, InsertPositionKeepsIndexOrder)
{
    RefPtr<IVMSDataDevNode> parent(IVMSDataDevNode::NewDevNode());
    // Both RefPtrs are local, so the node must hold its own reference to the channel once the
    // lambda has returned.
    auto channelNode = [](int index) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetChnIndex(index);
        RefPtr<IVMSDataDevNode> node(IVMSDataDevNode::NewDevNode());
        node->SetData(channel.get());
        return node;
    };
    // The indexes have gaps, so the probes below can fall between children as well as behind them.
    // The parent keeps each child after the temporary RefPtr is gone.
    for (int index : {0, 2, 5})
        parent->AddChild(channelNode(index).get());
    EXPECT_EQ(parent->InsertPosition(channelNode(1).get()), 1); // before the first positive greater sibling
    // InsertPosition only computes a row. Had the probe with index 1 been inserted, index 3 would
    // now land in row 3 and not in row 2, just before the child with index 5.
    EXPECT_EQ(parent->InsertPosition(channelNode(3).get()), 2);
    EXPECT_EQ(parent->InsertPosition(channelNode(9).get()), 3); // after the last child
    EXPECT_EQ(parent->GetChild(2)->RowInParent(), 2);
}
