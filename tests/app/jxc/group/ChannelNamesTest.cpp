// Item names from the devices: the simulator's channel names reach the items and the stored channels,
// a device that cannot be asked keeps the stored names, alarm inputs take their own names.
#include "GroupFixture.h"

#include "support/DevsimLauncher.h"

#include "group/ChannelNameRefresh.h"
#include "group/GroupDataModel.h"
#include "group/PageGroupManager.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "JXConfig/CJXChannelsName.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VMSDelegate.h"
#include "support/WidgetClicks.h"
#include "ZOZizIRI/CgiClient.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <atomic>

namespace {
// Reads the record afresh from the server, so the checks see what is stored and not a copy the
// test holds. A failed read gives a null string, which can't equal any of the names expected
// below.
QString ChannelName(JXCServer* server, uint32_t id)
{
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    return JXCGetChn(server, id, channel.get()) == 0 ? channel->GetChnName() : QString();
}
} // namespace

// The simulator runs once for the whole suite, while the base fixture is set up again for each
// test. The process is not restarted between tests, so a test should set the device names it
// relies on itself.
class ChannelNamesTest : public GroupFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Three channels match the three records the first test stores for its NVR, so a record's
        // position has a counterpart on the device.
        s_sim = new DevsimLauncher({QStringLiteral("--type"), QStringLiteral("NVR"),
                                    QStringLiteral("--channels"), QStringLiteral("3")});
        // A failed start only warns here; the assertion in SetUp then fails each test.
        if (!s_sim->Start())
            qWarning("devsim did not start: %s", qPrintable(s_sim->Error()));
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override
    {
        // Checked before the base set-up. A fatal failure in SetUp keeps the test body from
        // running, so no test goes on to use a null simulator.
        ASSERT_TRUE(s_sim && s_sim->IsRunning());
        GroupFixture::SetUp();
    }
    // Names the simulator's channel index as given.
    static void NameOnDevice(int index, const QString& name)
    {
        // The request is a content node holding one channel with its index and name. Indexes count
        // from 1: index 1 names the channel stored as channels->At(0). The assertions return from
        // this helper only, so a refused call marks the test as failed but does not stop it.
        CgiClient client;
        ASSERT_EQ(client.Setup(s_sim->CgiUrl()), 0);
        CgiNode content(QStringLiteral("content"));
        CgiNode& channel = content.Add(QStringLiteral("channel"));
        channel.Add(QStringLiteral("index"), qint64(index));
        channel.Add(QStringLiteral("name"), name);
        CgiAnswer answer;
        ASSERT_EQ(client.Call(QStringLiteral("channel.name.set"), &content, answer), 0);
    }

    static DevsimLauncher* s_sim;
};

DevsimLauncher* ChannelNamesTest::s_sim = nullptr;

TEST_F(ChannelNamesTest, ItemsTakeTheDevicesNamesAndTheChannelsToo)
{
    // The simulator's real port goes into the record; without it AddDevice would pick a made-up
    // port.
    RefPtr<IVMSDataDEV> nvr =
        AddDevice(QStringLiteral("NVR"), 3, 1, static_cast<uint16_t>(s_sim->httpPort()));
    // AddDevice stores a fixed login. The simulator's own login replaces it and is written back,
    // because the refresh works on the stored device.
    nvr->SetUser(s_sim->user());
    nvr->SetPwd(s_sim->password());
    ASSERT_EQ(JXCUpdateDev(m_server, nvr.get()), 0);
    // A device nobody can reach, with a channel named as stored.
    RefPtr<IVMSDataDEV> gone = AddDevice(QStringLiteral("Gone"), 1, 0);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSList> ports = Inputs(nvr->GetID(), VMS_OBJ_ALARMIN);
    RefPtr<IVMSList> goneChannels = Inputs(gone->GetID(), VMS_OBJ_CHN);
    // Items land in separate lists by type: video 0 is the NVR's channel 1, video 1 its channel 3,
    // video 2 the channel of Gone, and alarm input 0 the port. Channel 2 stays out on purpose, so
    // its untouched name can be checked later.
    RefPtr<IVMSDataGRP> group = AddGroup(
        QStringLiteral("Lobby"), {channels->At(0), channels->At(2), goneChannels->At(0), ports->At(0)});
    NameOnDevice(1, QStringLiteral("Door"));

    PageGroupManager page;
    page.SetServer(m_server);
    page.resize(1200, 800);
    page.show();
    Sync();
    ASSERT_TRUE(WaitFor([&] { return page.IsReady(); }));
    GroupTreeView* groups = page.GetGroupTree();
    QStandardItemModel* tree = groups->getModel();
    const QModelIndex lobby = tree->findItems(QStringLiteral("Lobby")).first()->index();
    // An index under a collapsed parent has no visible rectangle, so the click and the menu
    // position need this first.
    groups->expand(lobby);
    const QModelIndex video = tree->index(0, 0, lobby);
    WidgetClicks::ClickRow(groups, video);
    ASSERT_EQ(page.GetItemModel()->GetRowCount(), 3);
    // The names menu of a video channel node, opened by the right button, runs the refresh of every row.
    const QPoint at = groups->visualRect(video).center();
    // Simulated mouse clicks on a widget do not produce a context menu event, so it is sent
    // directly, with the position in viewport and in screen coordinates.
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, at, groups->viewport()->mapToGlobal(at));
    QApplication::sendEvent(groups->viewport(), &menuRequest);
    QMenu* menu = page.GetNamesMenu();
    // The menu has to open without blocking: sendEvent would otherwise return only after it
    // closed, and the click below would never come.
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    QAction* names = menu->actions().first();
    EXPECT_EQ(names->text(), QStringLiteral("Update channel names"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(names).center());

    // An item's name is the device's channel name, an underscore and the device name: "Door" on
    // "NVR" gives "Door_NVR".
    ASSERT_TRUE(WaitFor(
        [&] { return StoredGroup(group->GetID())->GetVideoItemByIndex(0)->GetName() == "Door_NVR"; }));
    RefPtr<IVMSDataGRP> stored = StoredGroup(group->GetID());
    // The simulator's own name for channel 3, since only channel 1 was renamed.
    EXPECT_EQ(stored->GetVideoItemByIndex(1)->GetName(), QStringLiteral("Channel 03_NVR"));
    // With no answer from the device, the stored name is used, but the device suffix is still
    // added.
    EXPECT_EQ(stored->GetVideoItemByIndex(2)->GetName(), QStringLiteral("Gone cam 1_Gone"));
    // Alarm inputs were not asked for.
    EXPECT_EQ(stored->GetAlarmInItemByIndex(0)->GetName(), QStringLiteral("NVR in 1"));
    // The channel record takes the bare name without the suffix. Channel 2 is not in the group, so
    // its record keeps the old name.
    EXPECT_EQ(ChannelName(m_server, channels->At(0)->GetID()), QStringLiteral("Door"));
    EXPECT_EQ(ChannelName(m_server, channels->At(1)->GetID()), QStringLiteral("NVR cam 2"));
    EXPECT_EQ(ChannelName(m_server, goneChannels->At(0)->GetID()), QStringLiteral("Gone cam 1"));
    // The store changes before the page does, so the table is awaited separately.
    ASSERT_TRUE(WaitFor([&] {
        return page.GetItemModel()->GetRowCount() == 3 &&
               page.GetItemModel()->index(0, GroupDataModel::ColName).data().toString() == "Door_NVR";
    }));

    // Checked rows only (the refresh button of an alarm input node): the alarm input gets its own name.
    const QModelIndex alarms = tree->index(1, 0, lobby);
    WidgetClicks::ClickRow(groups, alarms);
    ASSERT_EQ(page.GetItemModel()->GetRowCount(), 1);
    // the names menu of this node speaks of alarm inputs, and so does the refresh button
    const QPoint onAlarms = groups->visualRect(alarms).center();
    QContextMenuEvent alarmsMenu(QContextMenuEvent::Mouse, onAlarms,
                                 groups->viewport()->mapToGlobal(onAlarms));
    QApplication::sendEvent(groups->viewport(), &alarmsMenu);
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Update alarm input names"));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    auto* refresh = page.findChild<QAbstractButton*>(QStringLiteral("btnRefresh"));
    ASSERT_TRUE(refresh->isVisible());
    EXPECT_EQ(refresh->text(), QStringLiteral("Update alarm input names"));
    // The button needs a ticked row, and none is ticked yet.
    EXPECT_FALSE(refresh->isEnabled());
    auto* table = page.findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      VMSDelegate::CheckRect(table->visualRect(table->model()->index(0, 0))).center());
    ASSERT_TRUE(refresh->isEnabled());
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(
        [&] { return StoredGroup(group->GetID())->GetAlarmInItemByIndex(0)->GetName() == "NVR in 1_NVR"; }));
    // The video items are left alone; a second pass over them could show up here as a doubled
    // suffix.
    EXPECT_EQ(StoredGroup(group->GetID())->GetVideoItemByIndex(0)->GetName(), QStringLiteral("Door_NVR"));
}

// Drives the refresh without the page and with a callback in place of the real query, so no device
// is contacted.
TEST_F(ChannelNamesTest, EachDeviceIsAskedOnceAndDecodersNever)
{
    RefPtr<IVMSDataDEV> first = AddDevice(QStringLiteral("NVR"), 3, 0);
    RefPtr<IVMSDataDEV> decoder = AddDevice(QStringLiteral("Decoder"), 1, 0, 0, VMS_DEV_DECODER);
    RefPtr<IVMSList> channels = Inputs(first->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSDataGRP> group =
        AddGroup(QStringLiteral("Mixed"), {channels->At(0), channels->At(1), channels->At(2),
                                           Inputs(decoder->GetID(), VMS_OBJ_CHN)->At(0)});
    std::vector<uint32_t> asked;
    // Two names for three channels cover each case: position 0 has a name, position 1 an empty
    // one, position 2 none. Returning 0 reports success.
    ChannelNameRefresh refresh(m_server, [&asked](IVMSDataDEV* device, CJXChannelsName* names) {
        asked.push_back(device->GetID());
        names->SetChannelNames({QStringLiteral("One"), QString()});
        return 0;
    });
    std::vector<ChannelNameRefresh::Row> rows;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        rows.push_back({VMS_OBJ_GRP_VIDEO_ITEM, group->GetVideoItemByIndex(i)->GetID()});
    // Run renames the items in the given group itself and returns the channel records whose names
    // changed, here only the first.
    RefPtr<IVMSList> renamed = refresh.Run(group.get(), rows, ChannelNameRefresh::kVideo);
    // Three rows share the NVR and lead to one question; the decoder's row leads to none.
    EXPECT_EQ(asked, std::vector<uint32_t>{first->GetID()});
    ASSERT_EQ(renamed->GetCount(), 1);
    EXPECT_EQ(static_cast<IVMSDataCHN*>(renamed->At(0))->GetChnName(), QStringLiteral("One"));
    // An empty name and a position beyond the list keep the stored name.
    EXPECT_EQ(group->GetVideoItemByIndex(0)->GetName(), QStringLiteral("One_NVR"));
    EXPECT_EQ(group->GetVideoItemByIndex(1)->GetName(), QStringLiteral("NVR cam 2_NVR"));
    EXPECT_EQ(group->GetVideoItemByIndex(2)->GetName(), QStringLiteral("NVR cam 3_NVR"));
    EXPECT_EQ(group->GetVideoItemByIndex(3)->GetName(), QStringLiteral("Decoder cam 1_Decoder"));
}
