#include "cell/live/WindowRights.h"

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
        return ZODUD::VMSPermWidget::VerifyUserPermission(right, act);
    });
}
} // namespace WindowRights
