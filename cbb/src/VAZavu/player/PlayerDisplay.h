#pragma once

#include <QSize>

#include <mutex>

class FrameRelay;
struct AVFrame;

// Display calls that the live and the record player answer alike.

// Stores a display scale under mutex: a mode from fit to stretch, with a positive ratio for the ratio
// mode. 0 or JXPLAYER_ERR_ARGUMENT (nothing stored).
int StoreDisplayScale(std::mutex& mutex, int* storedMode, float* storedRatio, int mode, float ratio);
// Shows or hides the picture, or posts the last one again; JXPLAYER_ERR_STATE without a window.
int ShowRelay(FrameRelay* relay, bool show);
int RepostRelay(FrameRelay* relay);
int HoldRelay(FrameRelay* relay, bool hold);
// Keeps a reference to frame as the last picture (snapshots, its size); the caller holds the player's mutex.
void KeepLastFrame(AVFrame** lastFrame, const AVFrame* frame);
// The size of the picture lastFrame points to, read under mutex; empty before the first one.
QSize LastFrameSize(std::mutex& mutex, AVFrame* const& lastFrame);
