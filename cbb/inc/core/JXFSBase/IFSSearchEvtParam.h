#pragma once

#include "JXBase/CJXChannelMask.h"
#include "JXBase/CJXTime.h"

#include <cstdint>

// What an event search asks for (media type 6): an event mask, or one smart event code (32-50), the
// channels of a stream (the source mask), and a period.
class IFSSearchEvtParam
{
public:
    explicit IFSSearchEvtParam(int kind = 6) : m_kind(kind) {}

    int GetKind() const { return m_kind; }
    void SetMediaType(int media) { m_media = media; }
    int GetMediaType() const { return m_media; }
    void SetEventMask(uint32_t mask) { m_eventMask = mask; }
    uint32_t GetEventMask() const { return m_eventMask; }
    // The device's channels (every bit set, as wide as its channel count); kept for the callers.
    void SetChannelMask(const CJXChannelMask* mask) { m_channels = mask ? *mask : CJXChannelMask(); }
    const CJXChannelMask& GetChannelMask() const { return m_channels; }
    // The channels searched, on stream type 0 (main) or 1 (sub).
    void SetSourceMask(int stream, const CJXChannelMask* mask)
    {
        m_stream = stream;
        m_sources = mask ? *mask : CJXChannelMask();
    }
    int GetSourceStream() const { return m_stream; }
    const CJXChannelMask& GetSourceMask() const { return m_sources; }
    void SetTimeS(const CJXTime& time) { m_begin = time; }
    void SetTimeE(const CJXTime& time) { m_end = time; }
    const CJXTime& GetTimeS() const { return m_begin; }
    const CJXTime& GetTimeE() const { return m_end; }

private:
    int m_kind;
    int m_media = 6;
    uint32_t m_eventMask = 0;
    CJXChannelMask m_channels;
    int m_stream = 0;
    CJXChannelMask m_sources;
    CJXTime m_begin;
    CJXTime m_end;
};
