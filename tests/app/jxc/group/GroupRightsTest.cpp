// The object a right on an event is held on: the device for the device rights, every group item of the
// event's channel or alarm input for the others; an event whose source no group holds holds no right.
#include "base/GroupRights.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

namespace {
// The device id equals neither group id and the item ids start at 101, so the item, group and
// device numbers in an expected text cannot be mistaken for one another.
constexpr uint32_t kDevice = 7;
constexpr uint32_t kLobby = 5;
constexpr uint32_t kGate = 6;
constexpr uint32_t kMotion = 0x03010002;
constexpr uint32_t kAlarmIn = 0x02000001;
constexpr uint32_t kNetAlarm = 0x02010001;
constexpr uint32_t kDiskFull = 0x01000003;

// Any type but the video one becomes an alarm input item that is told its type, so alarm inputs
// and network alarms share a branch. The id comes back as the first number of an act, while device
// and number are what an event is matched by.
void AddItem(IVMSDataGRP* group, uint32_t type, uint32_t id, int number)
{
    RefPtr<IVMSDataGRPItem> item;
    if (type == VMS_OBJ_GRP_VIDEO_ITEM)
        item.reset(IVMSDataGRPVideoItem::CreateObject());
    else
        item.reset(IVMSDataGRPAlarmInItem::CreateObject(type));
    item->SetID(id);
    item->SetDevId(kDevice);
    item->SetChnIndex(number);
    group->AddItem(item.get());
}

// Lobby holds channels 1 and 2, alarm input 1 and network alarm 1; Gate holds channel 1 again.
RefPtr<IVMSList> Groups()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    RefPtr<IVMSDataGRP> lobby(IVMSDataGRP::CreateObject());
    lobby->SetID(kLobby);
    AddItem(lobby.get(), VMS_OBJ_GRP_VIDEO_ITEM, 101, 1);
    AddItem(lobby.get(), VMS_OBJ_GRP_VIDEO_ITEM, 102, 2);
    AddItem(lobby.get(), VMS_OBJ_GRP_ALARMIN_ITEM, 301, 1);
    AddItem(lobby.get(), VMS_OBJ_GRP_NETALARM_ITEM, 401, 1);
    RefPtr<IVMSDataGRP> gate(IVMSDataGRP::CreateObject());
    gate->SetID(kGate);
    // Same item id as in Lobby: the two acts for channel 1 differ in their group id alone.
    AddItem(gate.get(), VMS_OBJ_GRP_VIDEO_ITEM, 101, 1);
    groups->Add(lobby.get());
    groups->Add(gate.get());
    return groups;
}

// For alarm events the channel field carries the number of the alarm input.
RefPtr<IVMSEvent> Event(uint32_t device, uint32_t type, int channel)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetDevID(device);
    event->SetEvent(type);
    event->SetChnID(static_cast<uint16_t>(channel));
    return event;
}

// Writes each act as id/group/kind, joined by spaces, so channel 1 reads "101/5/0 101/6/0" and no
// acts give an empty text. The order of the acts counts in a comparison.
QString Text(const QList<__AolAct>& acts)
{
    QStringList parts;
    for (const __AolAct& act : acts)
        parts << QStringLiteral("%1/%2/%3").arg(act.id).arg(act.groupId).arg(act.kind);
    return parts.join(QLatin1Char(' '));
}

// The applied rights are static state that outlives a test. Going back to a super user with an
// empty list keeps an operator's grants from leaking into the next test.
class GroupRightsTest : public ::testing::Test
{
protected:
    void TearDown() override { ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER); }
};
} // namespace

// Video items give kind 0, both alarm kinds give kind 1, and a device act is the device id with
// group 0 and kind 0. The device right ignores the channel: a motion event on channel 2 gives
// "7/0/0", not "102/5/0". Device id 0 gives no act even for the device right.
TEST_F(GroupRightsTest, AnEventTurnsIntoTheObjectsItsRightIsHeldOn)
{
    const RefPtr<IVMSList> groups = Groups();
    const struct
    {
        const char* what;
        int right;
        uint32_t device;
        uint32_t type;
        int channel;
        QString acts;
    } cases[] = {
        {"video channel in two groups", GroupRights::kRightPreview, kDevice, kMotion, 1, "101/5/0 101/6/0"},
        {"video channel in one group", GroupRights::kRightPlayback, kDevice, kMotion, 2, "102/5/0"},
        {"channel in no group", GroupRights::kRightPreview, kDevice, kMotion, 3, ""},
        {"other device's channel", GroupRights::kRightPreview, kDevice + 1, kMotion, 1, ""},
        {"alarm input", GroupRights::kRightDownload, kDevice, kAlarmIn, 1, "301/5/1"},
        {"network alarm", GroupRights::kRightDownload, kDevice, kNetAlarm, 1, "401/5/1"},
        {"device event, item right", GroupRights::kRightPreview, kDevice, kDiskFull, 0, ""},
        {"device event, device right", GroupRights::kRightDevice, kDevice, kDiskFull, 0, "7/0/0"},
        {"video event, device right", GroupRights::kRightDevice, kDevice, kMotion, 2, "7/0/0"},
        {"no device", GroupRights::kRightDevice, 0, kMotion, 1, ""},
    };
    for (const auto& c : cases) {
        const RefPtr<IVMSEvent> event = Event(c.device, c.type, c.channel);
        EXPECT_EQ(Text(GroupRights::SourceActs(c.right, GroupRights::EventSource(event.get()), groups.get())),
                  c.acts)
            << c.what;
    }
}

TEST_F(GroupRightsTest, AnOperatorHoldsTheRightOnAnEventOfAChannelHeInOneOfItsGroups)
{
    const RefPtr<IVMSList> groups = Groups();
    // right 9 on channel 1 as the Gate group carries it, right 13 on nothing
    ZODUD::VMSPermWidget::ApplyUserAOL({{GroupRights::kRightPreview, {__AolAct{true, 101, int(kGate), 0}}},
                                        {GroupRights::kRightDownload, {}}},
                                       USER_TYPE_OPERATOR);
    const auto holds = [&](int right, int channel) {
        const RefPtr<IVMSEvent> event = Event(kDevice, kMotion, channel);
        return GroupRights::HoldsOnAny(
            right, GroupRights::SourceActs(right, GroupRights::EventSource(event.get()), groups.get()));
    };
    // Channel 1 turns into 101/5/0 and 101/6/0; the grant covers just the second, and one match is
    // enough.
    EXPECT_TRUE(holds(GroupRights::kRightPreview, 1));
    EXPECT_FALSE(holds(GroupRights::kRightPreview, 2));
    // a channel no group holds is no wildcard, whatever the operator holds elsewhere
    EXPECT_FALSE(holds(GroupRights::kRightPreview, 3));
    // Being listed with no objects grants nothing, even on a channel whose preview is granted.
    EXPECT_FALSE(holds(GroupRights::kRightDownload, 1));
    // the channel's record id alone, without its group, matches no grant
    EXPECT_FALSE(ZODUD::VMSPermWidget::VerifyUserPermission(GroupRights::kRightPreview, {true, 101, 0, 0}));
    // Zeros in an asked act do not stand for "any object" either.
    EXPECT_FALSE(ZODUD::VMSPermWidget::VerifyUserPermission(GroupRights::kRightPreview, {true, 0, 0, 0}));
}
