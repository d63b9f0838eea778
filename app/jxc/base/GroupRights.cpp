#include "base/GroupRights.h"

#include "Dovrel/IVMSDataGRP.h"

namespace GroupRights {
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

Coverage RenameCoverage(const IVMSDataGRP* group)
{
    if (!group)
        return kCoverAll;
    const int videos = group->GetVideoItemCount();
    const int count = videos + group->GetAlarmInItemCount();
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const IVMSDataGRPItem* item =
            i < videos ? static_cast<const IVMSDataGRPItem*>(group->GetVideoItemByIndex(i))
                       : static_cast<const IVMSDataGRPItem*>(group->GetAlarmInItemByIndex(i - videos));
        refused += HoldsOnItem(kRightGroups, item) ? 0 : 1;
    }
    if (refused == 0)
        return kCoverAll;
    return refused == count ? kCoverNone : kCoverSome;
}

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
} // namespace GroupRights
