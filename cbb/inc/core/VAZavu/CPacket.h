#pragma once

#include "JXBase/IJXRef.h"

#include <QByteArray>

#include <cstdint>

// The head a device puts before a picture: the picture's local date and time, packed as RADEVI (bits 0-5
// second, 6-11 minute, 12-16 hour, 17-21 day, 22-25 month, 26-31 year - 2000) at byte 8, and its
// milliseconds at byte 12.
struct FRAMEHEAD
{
    uint8_t reserved[8] = {};
    uint32_t dateTime = 0;
    uint16_t ms = 0;
    uint16_t reserved2 = 0;
};
static_assert(sizeof(FRAMEHEAD) == 16, "frame head layout");

// One media frame as the library hands it to observers: the encoded bytes and what is known of them.
// Reference-counted; a receiver that keeps it adds a reference.
class CPacket : public IJXRef, public CJXObject
{
public:
    enum Kind { KindVideo, KindAudio, KindPicture, KindData };

    CPacket(Kind kind, QByteArray data, bool key = false, uint16_t width = 0, uint16_t height = 0,
            int64_t timeMs = 0)
        : m_kind(kind), m_data(std::move(data)), m_key(key), m_width(width), m_height(height),
          m_timeMs(timeMs)
    {
    }

    const uint8_t* FrameGetData() const { return reinterpret_cast<const uint8_t*>(m_data.constData()); }
    int FrameGetLength() const { return m_data.size(); }
    const QByteArray& FrameGetBuffer() const { return m_data; }
    bool FrameIsVideo() const { return m_kind == KindVideo; }
    bool FrameIsAudio() const { return m_kind == KindAudio; }
    bool FrameIsKey() const { return m_key; }
    uint16_t FrameGetWidth() const { return m_width; }
    uint16_t FrameGetHeight() const { return m_height; }
    // Presentation time of the frame in milliseconds of the stream's clock.
    int64_t FrameGetTime() const { return m_timeMs; }
    // The device's head of a picture, null when it sent none.
    const FRAMEHEAD* FrameGetHead() const { return m_hasHead ? &m_head : nullptr; }
    void FrameSetHead(const FRAMEHEAD& head)
    {
        m_head = head;
        m_hasHead = true;
    }

private:
    Kind m_kind;
    QByteArray m_data;
    bool m_key;
    uint16_t m_width;
    uint16_t m_height;
    int64_t m_timeMs;
    bool m_hasHead = false;
    FRAMEHEAD m_head;
};
