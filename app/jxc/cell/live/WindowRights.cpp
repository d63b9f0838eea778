#include "cell/live/WindowRights.h"

#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"

#include "Plimsa/VMSPermWidget.h"

namespace WindowRights {

Need NeedOf(WindowAction action, const ChannelRef& window)
{
    Need need;
    if (action == WindowAction::RemoteConfig) {
        need.right = kRightRemoteConfig;
        need.act = __AolAct{true, static_cast<int>(window.deviceId), 0, 0};
        return need;
    }
    need.right = kRightWatch;
    need.act = __AolAct{true, static_cast<int>(window.channelId), static_cast<int>(window.groupId), 0};
    return need;
}

Verdict Decide(WindowAction action, const ChannelRef& window, const Holds& holds)
{
    const Need need = NeedOf(action, window);
    Verdict verdict;
    if (holds && holds(need.right, need.act))
        return verdict;
    verdict.allowed = false;
    verdict.title = "K2356_Fail";
    verdict.text = "K4755_ErrNoPri";
    return verdict;
}

Verdict Decide(WindowAction action, const ChannelRef& window)
{
    return Decide(action, window, [](int right, const __AolAct& act) {
        // a window opened from a device tree names no group: the watch right is granted per group item, so
        // it is held on the channel when one of its items in the groups holds it
        if (right == kRightWatch && act.flag && act.groupId == 0)
            return GroupRights::HoldsOnChannel(right, static_cast<uint32_t>(act.id),
                                               DevicesStatusServices::Server());
        return ZODUD::VMSPermWidget::VerifyUserPermission(right, act);
    });
}
} // namespace WindowRights
