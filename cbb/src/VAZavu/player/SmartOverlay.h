#pragma once

#include "VAZavu/VAZavuLocator.h"

#include "JXBase/RefPtr.h"

#include <QRect>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class IJXCallback;
class IJXRef;
class QImage;
class SmartStream;

// The boxes of a channel's smart metadata stream drawn over its live pictures: the stream's reader keeps
// the newest frame's boxes and the decode thread draws them while they are fresh.
class SmartOverlay
{
public:
    // Boxes older than this are not drawn: the stream stalled and they no longer say where anything is.
    static constexpr int kFreshMs = 1000;

    struct Box
    {
        int kind = 0;
        QRect normalised; // 0 .. kSmartCoordinateMax on both axes
    };

    // live: the address of the channel's live stream; the overlay reads the same channel's smart stream.
    explicit SmartOverlay(const MediaAddress& live);
    ~SmartOverlay();
    SmartOverlay(const SmartOverlay&) = delete;
    SmartOverlay& operator=(const SmartOverlay&) = delete;

    int Start();
    // Any thread: draws the fresh boxes over the picture.
    void Draw(QImage& picture) const;
    std::vector<Box> FreshBoxes() const;
    // The box's rectangle on a picture of that size.
    static QRect OnPicture(const QRect& normalised, int width, int height);

private:
    long OnSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);

    std::unique_ptr<SmartStream> m_stream;
    RefPtr<IJXCallback> m_observer;
    mutable std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::chrono::steady_clock::time_point m_received;
};
