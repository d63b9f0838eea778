/*
 * Both checks ask WindowRights::Decide; one shows a notice on refusal, the other stays silent.
 */
#include "preview/actions/ActionRights.h"

#include "cell/notice/OperationNotices.h"

namespace ActionRights {
bool Allowed(WindowAction action, const ChannelRef& window)
{
    const WindowRights::Verdict verdict = WindowRights::Decide(action, window);
    if (!verdict.allowed)
        NotifyRefusal(verdict.title, verdict.text);
    return verdict.allowed;
}

// Channel comes first here, group first in the page state's marked pairs; swapped ids still
// compile.
bool MayWatch(uint32_t channelId, uint32_t groupId)
{
    ChannelRef window;
    window.channelId = channelId;
    window.groupId = groupId;
    return WindowRights::Decide(WindowAction::View, window).allowed;
}
} // namespace ActionRights
