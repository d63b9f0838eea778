/*
 * Pure arithmetic and state tables behind the player's controls, holding no state of its own, so
 * equal input gives equal answers. The widget feeds it speeds, times and state bits and applies
 * the results.
 */
#include "download/player/PlayerRules.h"

#include "download/player/PlayerState.h"

#include "VAZavu/JXPlayer.h"

namespace {
constexpr int kFastest = 8;
constexpr int kSlowest = -8;
constexpr int kSliderMax = 99;
constexpr int64_t kSecondMs = 1000;
} // namespace

namespace PlayerRules {

// Halving -2 gives -1, which is not a step, so it becomes 1; 8 would double to 16 and stays 8.
int Faster(int s)
{
    const int r = s > 0 ? 2 * s : (s < 0 ? s / 2 : 0);
    if (r == -1)
        return 1;
    return r > kFastest ? s : r;
}

int Slower(int s)
{
    if (s == 1)
        return -2;
    const int r = s > 0 ? s / 2 : (s < 0 ? 2 * s : 0);
    return r < kSlowest ? s : r;
}

QString Clock(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString LengthText(int64_t sumMs)
{
    return Clock(sumMs / kSecondMs - 1);
}

int SliderPosition(int64_t elapsedMs, int64_t spanMs)
{
    // The last second is left out of the scale: in an 11000 ms span, 2500 ms elapsed gives 2500 *
    // 100 / 10000 = 25, and from 10000 ms on the result is held at 99.
    const int64_t usable = spanMs - kSecondMs;
    if (usable <= 0)
        return 0;
    const int64_t shown = elapsedMs < usable ? elapsedMs : usable;
    const auto position = static_cast<int>(static_cast<double>(shown) * 100.0 / static_cast<double>(usable));
    return position > kSliderMax ? kSliderMax : (position < 0 ? 0 : position);
}

int64_t SeekOffset(int percent, int64_t spanMs)
{
    return static_cast<int64_t>(percent) * spanMs / 100;
}

Poll PollFor(uint32_t state)
{
    if (!(state & JXPLAYER_STATE_STARTED) || (state & JXPLAYER_STATE_PAUSED_ALT))
        return Poll::Skip;
    return (state & JXPLAYER_STATE_HELD) ? Poll::RefreshAndRead : Poll::Read;
}

int EnabledButtons(int state, int playerMode)
{
    // Idle and stopped both enable nothing; OnStopPlay switches the play button back on itself.
    if ((state & ~StateStopped) == 0)
        return 0;
    if (state & StateReady)
        return Play | (playerMode == 1 ? 0 : Stop);
    if (state & StatePlaying)
        return Snap | Slower_ | Pause | Stop | Faster_;
    if (state & StatePaused)
        return Snap | Play | Stop;
    return 0;
}

bool PauseShown(int state)
{
    return (state & ~StateStopped) != 0 && !(state & StateReady) && (state & StatePlaying);
}

} // namespace PlayerRules
