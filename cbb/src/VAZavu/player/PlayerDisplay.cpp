/*
 * Small helpers that two kinds of player share. No state lives here: each call works on the
 * caller's own fields, mutex or relay passed in as arguments. The relay calls turn a null relay
 * into a state error.
 */
#include "PlayerDisplay.h"

#include "FrameRelay.h"

#include "VAZavu/JXPlayer.h"
#include "VAZavu/JXPlayerError.h"

extern "C" {
#include <libavutil/frame.h>
}

int StoreDisplayScale(std::mutex& mutex, int* storedMode, float* storedRatio, int mode, float ratio)
{
    if (mode < JXPLAYER_SCALE_FIT || mode > JXPLAYER_SCALE_STRETCH)
        return JXPLAYER_ERR_ARGUMENT;
    // The negated test also refuses NaN, which a plain "ratio <= 0" would let through. In the
    // other modes the ratio is stored unchecked.
    if (mode == JXPLAYER_SCALE_RATIO && !(ratio > 0.0f))
        return JXPLAYER_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(mutex);
    *storedMode = mode;
    *storedRatio = ratio;
    return JXPLAYER_OK;
}

int ShowRelay(FrameRelay* relay, bool show)
{
    if (!relay)
        return JXPLAYER_ERR_STATE;
    relay->Show(show);
    return JXPLAYER_OK;
}

int HoldRelay(FrameRelay* relay, bool hold)
{
    if (!relay)
        return JXPLAYER_ERR_STATE;
    relay->Hold(hold);
    return JXPLAYER_OK;
}

int RepostRelay(FrameRelay* relay)
{
    if (!relay)
        return JXPLAYER_ERR_STATE;
    relay->Repost();
    return JXPLAYER_OK;
}

void KeepLastFrame(AVFrame** lastFrame, const AVFrame* frame)
{
    if (!*lastFrame)
        *lastFrame = av_frame_alloc();
    // av_frame_ref wants a blank destination; unref also lets go of the previous picture's
    // buffers.
    av_frame_unref(*lastFrame);
    av_frame_ref(*lastFrame, frame);
}

QSize LastFrameSize(std::mutex& mutex, AVFrame* const& lastFrame)
{
    std::lock_guard<std::mutex> lock(mutex);
    return lastFrame ? QSize(lastFrame->width, lastFrame->height) : QSize();
}
