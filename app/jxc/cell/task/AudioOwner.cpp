/*
 * Keeps one slot for listening and one for talk in a process-wide object. A setter overwrites an
 * earlier holder without asking, so a caller that must not displace one tests the taken flags
 * first. One mutex guards both slots.
 */
#include "cell/task/AudioOwner.h"

AudioOwner& AudioOwner::Instance()
{
    static AudioOwner owner;
    return owner;
}

bool AudioOwner::IsListenTaken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listen.taken;
}

bool AudioOwner::IsTalkTaken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_talk.taken;
}

// Runs with m_mutex already held by the caller; std::mutex is not recursive, so it must not be
// locked again here.
int AudioOwner::Get(const Slot& slot, int* kind, ChannelRef* channel)
{
    if (!slot.taken || !channel)
        return -1;
    if (kind)
        *kind = slot.kind;
    *channel = slot.channel;
    return 0;
}

int AudioOwner::GetListen(int* kind, ChannelRef* channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Get(m_listen, kind, channel);
}

int AudioOwner::GetTalk(int* kind, ChannelRef* channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Get(m_talk, kind, channel);
}

void AudioOwner::SetListen(int kind, const ChannelRef& channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listen = {true, kind, channel};
}

void AudioOwner::SetTalk(int kind, const ChannelRef& channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talk = {true, kind, channel};
}

void AudioOwner::ClearListen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old channel stays in the slot; Get tests taken first and so does not hand it out.
    m_listen.taken = false;
    m_listen.kind = 0;
}

void AudioOwner::ClearTalk()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talk.taken = false;
    m_talk.kind = 0;
}
