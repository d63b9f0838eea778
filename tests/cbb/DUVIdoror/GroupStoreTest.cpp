// The store's part in groups: the default group, grouped channels, items following deleted devices, and
// the channels of logged-in devices.
#include "ServerFixture.h"

#include "support/DevsimLauncher.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {
constexpr uint32_t kDefault = IVMSDataGRP::kDefaultGroupId;
constexpr int kSyncWaitMs = 15000;

RefPtr<IVMSDataGRP> Group(JXCHandle server, uint32_t id)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    return JXCGetGroup(server, id, group.get()) == JXC_OK ? group : RefPtr<IVMSDataGRP>();
}

RefPtr<IVMSDataPORT> MakePort(uint32_t deviceId, int index)
{
    RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
    port->SetDeviceId(deviceId);
    port->SetPortIndex(index);
    port->SetPortName(QStringLiteral("Door %1").arg(index));
    return port;
}

int ChannelCount(JXCHandle server, uint32_t deviceId, uint32_t type)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    return JXCQueryDataByObj(server, type, list.get(), VMS_OBJ_DEV, deviceId, 0);
}
} // namespace

// The device watcher reports the devices of these tests offline at a moment that depends on the
// machine's load; only the store's own notices are counted here.
class GroupStoreTest : public ServerFixture
{
public:
    GroupStoreTest() { m_notices.Ignore(VMS_NOTICE_STATUS); }
};

TEST_F(GroupStoreTest, DefaultGroupExistsFromTheFirstStartAndCannotGo)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetGroupList2(m_server, groups.get(), 0), 1);
    EXPECT_EQ(groups->At(0)->GetID(), kDefault);
    EXPECT_EQ(static_cast<IVMSDataGRP*>(groups->At(0))->GetName(), QStringLiteral("K6927_DefaultGroup"));

    EXPECT_EQ(JXCDeleteGroup(m_server, kDefault), JXC_ERR_ACCESS_DENIED);
    EXPECT_EQ(JXCDeleteDataBatch(m_server, VMS_CAT_GROUP, VMS_OBJ_GRP, {kDefault}), JXC_ERR_ACCESS_DENIED);
    // A modify keeps the stored name and takes the rest.
    RefPtr<IVMSDataGRP> renamed = Group(m_server, kDefault);
    renamed->SetName(QStringLiteral("Mine"));
    renamed->SetEMapBinderID(7);
    ASSERT_EQ(JXCModifyGroup(m_server, renamed.get()), JXC_OK);
    EXPECT_EQ(Group(m_server, kDefault)->GetName(), QStringLiteral("K6927_DefaultGroup"));
    EXPECT_EQ(Group(m_server, kDefault)->GetEMapBinderID(), 7u);

    // The reserved id leaves the sequence alone, also after a restart; no second default group appears.
    RefPtr<IVMSDataGRP> first(IVMSDataGRP::CreateObject());
    first->SetName(QStringLiteral("Lobby"));
    ASSERT_EQ(JXCAddGroup(m_server, first.get()), JXC_OK);
    EXPECT_EQ(first->GetID(), 1u);
    ASSERT_EQ(Reopen(), JXC_OK);
    groups->RemoveAll();
    EXPECT_EQ(JXCGetGroupList(m_server, groups.get(), 0), 2);
    RefPtr<IVMSDataGRP> second(IVMSDataGRP::CreateObject());
    second->SetName(QStringLiteral("Gate"));
    ASSERT_EQ(JXCAddGroup(m_server, second.get()), JXC_OK);
    EXPECT_EQ(second->GetID(), 2u);
}

TEST_F(GroupStoreTest, StoredGroupsKeepNoChangeItemsAndItemsTakeTheGroupId)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    RefPtr<IVMSDataCHN> channel = MakeChannel(device->GetID(), 1);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CHANNEL, channel.get()), JXC_OK);

    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Lobby"));
    ASSERT_TRUE(group->InsertItem(device.get(), channel.get()));
    group->AddChangeItems(IVMSDataGRP::kChangeAdded, QStringLiteral("770,%1").arg(channel->GetID()));
    ASSERT_EQ(JXCAddGroup(m_server, group.get()), JXC_OK);

    RefPtr<IVMSDataGRP> stored = Group(m_server, group->GetID());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->GetVideoItemCount(), 1);
    EXPECT_EQ(stored->GetVideoItemByIndex(0)->GetGroupId(), group->GetID());
    EXPECT_TRUE(stored->GetChangeItems(IVMSDataGRP::kChangeAdded).isEmpty());
    // The notice carries the stored form too.
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(3);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].type, uint32_t(VMS_OBJ_GRP));
    EXPECT_FALSE(notices[2].json.contains("\"770,"));
}

TEST_F(GroupStoreTest, GroupedChannelsJoinTheDefaultGroup)
{
    const uint32_t device = AddDevice(1);
    RefPtr<IVMSList> grouped(IVMSList::CreateObject());
    grouped->Add(MakeChannel(device, 1).get());
    grouped->Add(MakeChannel(device, 2).get());
    grouped->Add(MakePort(device, 1).get());
    ASSERT_EQ(JXCBatchAddChn(m_server, grouped.get(), true), JXC_OK);
    RefPtr<IVMSList> plain(IVMSList::CreateObject());
    plain->Add(MakeChannel(device, 3).get());
    ASSERT_EQ(JXCBatchAddChn(m_server, plain.get(), false), JXC_OK);

    RefPtr<IVMSDataGRP> group = Group(m_server, kDefault);
    ASSERT_EQ(group->GetVideoItemCount(), 2);
    ASSERT_EQ(group->GetAlarmInItemCount(), 1);
    EXPECT_EQ(group->GetVideoItemByIndex(0)->GetID(), grouped->At(0)->GetID());
    EXPECT_EQ(group->GetVideoItemByIndex(1)->GetName(), QStringLiteral("Camera 3"));
    EXPECT_EQ(group->GetVideoItemByIndex(1)->GetDevId(), device);
    EXPECT_EQ(group->GetAlarmInItemByIndex(0)->GetName(), QStringLiteral("Door 1"));
    EXPECT_EQ(group->GetVideoItem(plain->At(0)->GetID()), nullptr);
}

TEST_F(GroupStoreTest, DeletedDevicesAndChannelsLeaveEveryGroup)
{
    RefPtr<IVMSDataDEV> gone = MakeDevice(1);
    RefPtr<IVMSDataDEV> kept = MakeDevice(2);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, gone.get()), JXC_OK);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, kept.get()), JXC_OK);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    channels->Add(MakeChannel(gone->GetID(), 1).get());
    channels->Add(MakePort(gone->GetID(), 1).get());
    channels->Add(MakeChannel(kept->GetID(), 1).get());
    channels->Add(MakeChannel(kept->GetID(), 2).get());
    ASSERT_EQ(JXCBatchAddChn(m_server, channels.get(), false), JXC_OK);
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Mixed"));
    group->InsertItem(gone.get(), channels->At(0));
    group->InsertItem(gone.get(), channels->At(1));
    group->InsertItem(kept.get(), channels->At(2));
    group->InsertItem(kept.get(), channels->At(3));
    ASSERT_EQ(JXCAddGroup(m_server, group.get()), JXC_OK);
    // Two devices, four channel records, two event rules records and the group.
    m_notices.WaitFor(9);
    m_notices.Take();

    // A device: its channel, alarm input, event rules and device go, then the group follows in one modify.
    ASSERT_EQ(JXCDeleteDev(m_server, gone->GetID()), 4);
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(5);
    ASSERT_EQ(notices.size(), 5u);
    const auto device = std::find_if(notices.cbegin(), notices.cend(),
                                     [](const RecordedSignal& n) { return n.type == uint32_t(VMS_OBJ_DEV); });
    EXPECT_NE(device, notices.cend());
    const auto modified = std::find_if(notices.cbegin(), notices.cend(), [](const RecordedSignal& n) {
        return n.code == VMSMakeNotifyCode(VMS_CAT_GROUP, VMS_NOTIFY_MODIFY);
    });
    ASSERT_NE(modified, notices.cend());
    EXPECT_TRUE(modified->previous.contains("\"alarm_items\":[{"));
    RefPtr<IVMSDataGRP> after = Group(m_server, group->GetID());
    ASSERT_EQ(after->GetVideoItemCount(), 2);
    EXPECT_EQ(after->GetAlarmInItemCount(), 0);

    // A single channel.
    ASSERT_EQ(JXCDeleteChn(m_server, channels->At(2)->GetID()), 1);
    after = Group(m_server, group->GetID());
    ASSERT_EQ(after->GetVideoItemCount(), 1);
    EXPECT_EQ(after->GetVideoItemByIndex(0)->GetID(), channels->At(3)->GetID());
}

// The device watcher stores what a logged-in device reports, once, named as the device names them.
TEST_F(GroupStoreTest, LoggedInDevicesGetTheirChannelsAndGroupedOnesJoinTheDefaultGroup)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--alarm-ins"), QStringLiteral("2"),
                        QStringLiteral("--count"), QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    const auto add = [&](int index, bool grouped) {
        RefPtr<IVMSDataDEV> device = MakeDevice(index + 1);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
        device->SetUser(sim.user(index));
        device->SetPwd(sim.password(index));
        device->SetGrouped(grouped);
        device->UpdateDeviceURL();
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        return device->GetID();
    };
    const uint32_t grouped = add(0, true);
    const uint32_t plain = add(1, false);

    QDeadlineTimer deadline(kSyncWaitMs);
    while ((ChannelCount(m_server, grouped, VMS_OBJ_ALARMIN) < 2 ||
            ChannelCount(m_server, plain, VMS_OBJ_ALARMIN) < 2 ||
            Group(m_server, kDefault)->GetAlarmInItemCount() < 2) &&
           !deadline.hasExpired())
        QThread::msleep(50);
    RefPtr<IVMSList> video(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetVideoChnList(m_server, grouped, video.get()), 4);
    EXPECT_EQ(static_cast<IVMSDataCHN*>(video->At(0))->GetChnName(), QStringLiteral("Channel 01"));
    EXPECT_EQ(static_cast<IVMSDataCHN*>(video->At(3))->GetChnIndex(), 4);
    EXPECT_TRUE(
        static_cast<IVMSDataCHN*>(video->At(0))->GetStreamURL(0).contains(QStringLiteral("idc=1&ids=1")));
    EXPECT_FALSE(static_cast<IVMSDataCHN*>(video->At(0))->GetStreamURL(0).contains(sim.password(0)));
    EXPECT_EQ(ChannelCount(m_server, grouped, VMS_OBJ_ALARMIN), 2);
    EXPECT_EQ(ChannelCount(m_server, plain, VMS_OBJ_CHN), 4);
    RefPtr<IVMSDataGRP> group = Group(m_server, kDefault);
    EXPECT_EQ(group->GetVideoItemCount(), 4);
    EXPECT_EQ(group->GetAlarmInItemCount(), 2);
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        EXPECT_EQ(group->GetVideoItemByIndex(i)->GetDevId(), grouped);

    // Later log-ins add nothing.
    JXCSetDeviceWatchPeriod(100);
    QThread::msleep(600);
    JXCSetDeviceWatchPeriod(kJXCDeviceWatchPeriodMs);
    EXPECT_EQ(ChannelCount(m_server, grouped, VMS_OBJ_CHN), 4);
    EXPECT_EQ(Group(m_server, kDefault)->GetVideoItemCount(), 4);
}

// A device that claims more channels and alarm inputs than any device has gets what one may have, at
// once, and the rest is refused.
TEST_F(GroupStoreTest, ADeviceClaimingMillionsOfChannelsGetsAtMostWhatADeviceMayHave)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("2"), QStringLiteral("--claim-channels"), QStringLiteral("2000000"),
                        QStringLiteral("--claim-alarm-ins"), QStringLiteral("2000000")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort(0)));
    device->SetUser(sim.user(0));
    device->SetPwd(sim.password(0));
    device->SetGrouped(true);
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);

    QDeadlineTimer deadline(kSyncWaitMs);
    while ((ChannelCount(m_server, device->GetID(), VMS_OBJ_ALARMIN) < IVMSDataDEV::kMaxAlarmInputs ||
            Group(m_server, kDefault)->GetVideoItemCount() < IVMSDataDEV::kMaxVideoChannels) &&
           !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(ChannelCount(m_server, device->GetID(), VMS_OBJ_CHN), IVMSDataDEV::kMaxVideoChannels);
    EXPECT_EQ(ChannelCount(m_server, device->GetID(), VMS_OBJ_ALARMIN), IVMSDataDEV::kMaxAlarmInputs);
    RefPtr<IVMSList> video(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetVideoChnList(m_server, device->GetID(), video.get()), IVMSDataDEV::kMaxVideoChannels);
    // The names the device gives for its real channels are kept; the others are plain.
    EXPECT_EQ(static_cast<IVMSDataCHN*>(video->At(1))->GetChnName(), QStringLiteral("Channel 02"));
    EXPECT_EQ(static_cast<IVMSDataCHN*>(video->At(255))->GetChnName(), QStringLiteral("CH256"));
    RefPtr<IVMSDataGRP> group = Group(m_server, kDefault);
    EXPECT_EQ(group->GetVideoItemCount(), IVMSDataDEV::kMaxVideoChannels);
}
