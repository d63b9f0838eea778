#pragma once

#include "cell/video/ChannelRef.h"

#include <mutex>

// Which channel holds the PC's speaker (listening) and microphone (two-way talk). It decides nothing: the
// action controllers refuse with busy (-27) while either slot is taken, fill a slot when they succeed and
// free it when they stop, so at most one cell listens or talks at a time.
class AudioOwner
{
public:
    enum Kind {
        kListen = 1,
        kTalkChannel = 2, // talk on the channel's own talk address
        kTalkDevice = 3,  // talk on the device's talk address
    };

    static AudioOwner& Instance();

    bool IsListenTaken() const;
    bool IsTalkTaken() const;
    // 0 and the holder when taken and channel is given; -1 (nothing written) otherwise.
    int GetListen(int* kind, ChannelRef* channel) const;
    int GetTalk(int* kind, ChannelRef* channel) const;
    void SetListen(int kind, const ChannelRef& channel);
    void SetTalk(int kind, const ChannelRef& channel);
    void ClearListen();
    void ClearTalk();

private:
    struct Slot
    {
        bool taken = false;
        int kind = 0;
        ChannelRef channel;
    };
    static int Get(const Slot& slot, int* kind, ChannelRef* channel);

    // the controllers switch audio from tasks as well as from the GUI thread
    mutable std::mutex m_mutex;
    Slot m_listen;
    Slot m_talk;
};
