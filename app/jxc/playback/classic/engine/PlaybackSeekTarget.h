#pragma once

class CJXTime;

// What the engine's seek and time threads ask of the engine: seek a window (-1: every window in step),
// resume it and read its play time. The engine is the one implementation; tests count the calls.
class PlaybackSeekTarget
{
public:
    virtual ~PlaybackSeekTarget() = default;
    virtual int SeekTime(int window, const CJXTime* time) = 0;
    virtual int Resume(int window) = 0;
    virtual int GetPlaybackTime(int window, CJXTime& time) = 0;
};
