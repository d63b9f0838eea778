/*
 * Answers whether the user holds a right by turning group items, devices, channels and events into
 * act records and passing those to the permission widget. Item rights are tested on an item inside
 * a group, so a question about an event source or a channel first fetches the server's groups and
 * then looks for one item that holds the right. Rights held per device skip that search and need
 * the device id alone. Nothing is cached here: each search fetches the group list again.
 */
#include "base/GroupRights.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"

namespace GroupRights {
namespace {
constexpr uint32_t kNetAlarmType = 0x0201; // high half of a network alarm's type code

// The server given wins; otherwise the application's server is used, and the result is null when
// there is no application object yet.
JXCServer* Server(JXCServer* given)
{
    if (given)
        return given;
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

bool HoldsEverything()
{
    return ZODUD::VMSPermWidget::GetUserType() == USER_TYPE_SUPER;
}

// Without a server the list stays empty, so the loops over it find nothing and an ordinary user is
// refused.
RefPtr<IVMSList> Groups(JXCServer* given)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    if (JXCServer* server = Server(given))
        JXCGetVMSObjectAll(server, VMS_OBJ_GRP, groups.get());
    return groups;
}
} // namespace

// The item must not be null; HoldsOnItem tests that before it calls. Any item that is not a video
// item gets kind 1, wired and network alarm inputs alike.
__AolAct ItemAct(const IVMSDataGRPItem* item)
{
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(item->GetID());
    act.groupId = static_cast<int>(item->GetGroupId());
    act.kind = item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM ? 0 : 1;
    return act;
}

__AolAct DeviceAct(uint32_t deviceId)
{
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(deviceId);
    return act;
}

bool HoldsOnItem(int right, const IVMSDataGRPItem* item)
{
    return item && ZODUD::VMSPermWidget::VerifyUserPermission(right, ItemAct(item));
}

bool MayShow(int right, const IVMSDataGRPItem* item)
{
    return right < 0 || HoldsOnItem(right, item);
}

bool HoldsOnDevice(int right, uint32_t deviceId)
{
    return ZODUD::VMSPermWidget::VerifyUserPermission(right, DeviceAct(deviceId));
}

bool HoldsOnVideoItem(int right, uint32_t groupId, uint32_t itemId)
{
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        right, __AolAct{true, static_cast<int>(itemId), static_cast<int>(groupId), 0});
}

Coverage RenameCoverage(const IVMSDataGRP* group)
{
    if (!group)
        return kCoverAll;
    const int videos = group->GetVideoItemCount();
    const int count = videos + group->GetAlarmInItemCount();
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        // One index runs over both lists: with 3 videos and 2 alarm inputs, i = 0 to 2 reads the
        // videos and i = 3 and 4 read alarm inputs 0 and 1.
        const IVMSDataGRPItem* item =
            i < videos ? static_cast<const IVMSDataGRPItem*>(group->GetVideoItemByIndex(i))
                       : static_cast<const IVMSDataGRPItem*>(group->GetAlarmInItemByIndex(i - videos));
        refused += HoldsOnItem(kRightGroups, item) ? 0 : 1;
    }
    // This test must come first: in an empty group refused and count are both 0, and the next line
    // would answer kCoverNone.
    if (refused == 0)
        return kCoverAll;
    return refused == count ? kCoverNone : kCoverSome;
}

// One held item is enough, so a group whose RenameCoverage is kCoverSome can still be deleted. A
// null group is refused here, although RenameCoverage answers kCoverAll for it.
bool IsDeletable(const IVMSDataGRP* group)
{
    if (!group)
        return false;
    const int videos = group->GetVideoItemCount();
    const int alarms = group->GetAlarmInItemCount();
    if (videos + alarms == 0)
        return true;
    for (int i = 0; i < videos; ++i) {
        if (HoldsOnItem(kRightGroups, group->GetVideoItemByIndex(i)))
            return true;
    }
    for (int i = 0; i < alarms; ++i) {
        if (HoldsOnItem(kRightGroups, group->GetAlarmInItemByIndex(i)))
            return true;
    }
    return false;
}

bool IsDeviceRight(int right)
{
    return right == kRightDevice || right == kRightRemoteConfig || right == kRightBroadcast;
}

SourceRef EventSource(const IVMSEvent* event)
{
    SourceRef source;
    if (!event)
        return source;
    source.deviceId = event->GetDevID();
    source.number = event->GetChnID();
    switch (event->GetEventMode()) {
    case VMS_EVENT_MODE_VIDEO:
        source.itemType = VMS_OBJ_GRP_VIDEO_ITEM;
        break;
    case VMS_EVENT_MODE_ALARM_IN:
        // The high 16 bits of the event code tell the two kinds of alarm input apart: 0x02010005
        // >> 16 is 0x0201, a network alarm.
        source.itemType =
            (event->GetEvent() >> 16) == kNetAlarmType ? VMS_OBJ_GRP_NETALARM_ITEM : VMS_OBJ_GRP_ALARMIN_ITEM;
        break;
    default:
        source.number = 0;
        break;
    }
    return source;
}

QList<__AolAct> SourceActs(int right, const SourceRef& source, const IVMSList* groups)
{
    QList<__AolAct> acts;
    if (source.deviceId == 0)
        return acts;
    // Tested before the item type, number and groups, because a device right needs none of them.
    if (IsDeviceRight(right)) {
        acts.append(DeviceAct(source.deviceId));
        return acts;
    }
    if (source.itemType == 0 || source.number <= 0 || !groups)
        return acts;
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        if (!group)
            continue;
        // A channel placed in two groups yields two acts that differ in their group id, and
        // HoldsOnAny is content with either.
        for (const IVMSDataGRPItem* item : group->GetItems(source.itemType, source.deviceId, source.number))
            acts.append(ItemAct(item));
    }
    return acts;
}

bool HoldsOnAny(int right, const QList<__AolAct>& acts)
{
    for (const __AolAct& act : acts) {
        if (ZODUD::VMSPermWidget::VerifyUserPermission(right, act))
            return true;
    }
    return false;
}

bool HoldsOnEvent(int right, const IVMSEvent* event, JXCServer* server)
{
    return HoldsOnSource(right, EventSource(event), server);
}

bool HoldsOnSource(int right, const SourceRef& source, JXCServer* server)
{
    // the super account holds every right, also on channels in no group
    if (HoldsEverything())
        return source.deviceId != 0;
    // The temporary group list lives until this statement ends, so the raw pointer stays valid
    // while SourceActs walks it. The acts hold plain ids and do not depend on the list afterwards.
    return HoldsOnAny(right, SourceActs(right, source, Groups(server).get()));
}

bool HoldsOnChannel(int right, uint32_t channelId, JXCServer* server)
{
    if (channelId == 0)
        return false;
    if (HoldsEverything())
        return true;
    const RefPtr<IVMSList> groups = Groups(server);
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        // HoldsOnItem answers false for a null item, so the look-up result needs no test of its
        // own.
        if (group && HoldsOnItem(right, group->GetVideoItem(channelId)))
            return true;
    }
    return false;
}
} // namespace GroupRights
