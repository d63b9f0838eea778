/*
 * Decides the next step of a waiting talk. Start is tested before the round count, so an old talk
 * that ends during the last pause still hands over.
 */
#include "base/TalkHandOver.h"

namespace TalkHandOverRules {
TalkHandOver HandOverTalk(int talkState, const QString& currentUrl, const QString& oldUrl, int round)
{
    if (talkState == 0 && (currentUrl.isEmpty() || currentUrl != oldUrl))
        return TalkHandOver::Start;
    return round < kTalkWaitRounds ? TalkHandOver::Wait : TalkHandOver::GiveUp;
}
} // namespace TalkHandOverRules
