#pragma once

#include <QString>

#include <cstdint>

// The local player's arithmetic: speed steps, the position texts and the slider over the played span.
namespace PlayerRules {

// Speed codes: n > 0 plays n times as fast, n < 0 at 1/|n|. The steps are -8, -4, -2, 1, 2, 4, 8; the
// answer is the current speed when there is no step further.
int Faster(int speed);
int Slower(int speed);
// "hh:mm:ss" of whole seconds.
QString Clock(int64_t seconds);
// The length text of recordings that add up to sumMs: one second less than the sum.
QString LengthText(int64_t sumMs);
// The slider position (0-99) of an elapsed time in a span.
int SliderPosition(int64_t elapsedMs, int64_t spanMs);
// Milliseconds after the span's start that a slider position seeks to.
int64_t SeekOffset(int percent, int64_t spanMs);

// What the 100 ms poll does with the player's state word: nothing unless the player runs (0x01), nor while
// it is paused (0x20); a held picture (0x40) is repainted before the position is read.
enum class Poll { Skip, Read, RefreshAndRead };
Poll PollFor(uint32_t state);

// Which buttons a state enables: bits of the Button enum; the play button shows unless pause does.
enum Button { Snap = 1, Slower_ = 2, Play = 4, Pause = 8, Stop = 16, Faster_ = 32 };
int EnabledButtons(int state, int playerMode);
bool PauseShown(int state);

} // namespace PlayerRules
