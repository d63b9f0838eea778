#pragma once

#include "FrameTap.h"

#include <memory>
#include <mutex>
#include <vector>

class CJXFishEyeDewarper;
class CJXPlayer;
class FrameRelay;
class FrameScaler;

// A player's pictures going through a fisheye dewarper: each decoded picture is handed to the dewarper
// (sized for the windows of its views) and every dewarped view reaches its window through a frame relay
// of its own. Pictures are dropped while a window has not drawn the previous one.
class FishEyeBinding : public FrameTap
{
public:
    // The dewarper's window handles are QObject pointers (render views).
    explicit FishEyeBinding(CJXFishEyeDewarper* dewarper);
    ~FishEyeBinding() override;

    void OnDecodedFrame(const AVFrame* frame) override;
    // No picture reaches the dewarper or a window after this returns; the dewarper's thread is stopped.
    void Close();
    CJXFishEyeDewarper* Dewarper() const { return m_dewarper; }

    // Binds the dewarper to the player (0) or ends the binding of that dewarper (or any, when null).
    static int Open(CJXPlayer* player, CJXFishEyeDewarper* dewarper);
    static int CloseFor(CJXPlayer* player, CJXFishEyeDewarper* dewarper);

private:
    struct Relays;

    std::mutex m_mutex;
    bool m_closed = false;
    CJXFishEyeDewarper* m_dewarper;
    std::shared_ptr<Relays> m_relays;
    std::unique_ptr<FrameScaler> m_scaler;
};
