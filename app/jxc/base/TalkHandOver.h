#pragma once

#include <QString>

// A talk that opens while another one is current waits for that one to end: it looks at once and after each
// of kTalkWaitRounds pauses of kTalkWaitMs (1.5 s at most), and gives up when the old talk is still on its
// way after the last pause. The live view and the two-way talk page hand over by the same rule.
namespace TalkHandOverRules {
constexpr int kTalkWaitMs = 300;
constexpr int kTalkWaitRounds = 5;
enum class TalkHandOver { Start, Wait, GiveUp };
// round counts the pauses waited so far (0 to kTalkWaitRounds). The old talk ended once the talk thread is
// idle and the current talk is no longer the old address.
TalkHandOver HandOverTalk(int talkState, const QString& currentUrl, const QString& oldUrl, int round);
} // namespace TalkHandOverRules
