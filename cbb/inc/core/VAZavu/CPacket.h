#pragma once

#include "JXBase/IJXRef.h"

#include <QByteArray>

#include <cstdint>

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

private:
    Kind m_kind;
    QByteArray m_data;
    bool m_key;
    uint16_t m_width;
    uint16_t m_height;
    int64_t m_timeMs;
};
