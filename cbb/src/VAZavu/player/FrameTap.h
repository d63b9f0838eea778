#pragma once

struct AVFrame;

// Takes a player's decoded pictures in place of its window (a fisheye dewarper draws them into views of
// its own). Called on the decode thread; the frame is valid during the call only.
class FrameTap
{
public:
    virtual ~FrameTap() = default;
    virtual void OnDecodedFrame(const AVFrame* frame) = 0;
};
