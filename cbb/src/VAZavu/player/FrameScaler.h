#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <functional>

struct AVFrame;
struct SwsContext;

// Converts decoded pictures into 32-bit images of a chosen size. Conversion contexts are kept while source
// and target stay the same (a stream that changes resolution gets new ones), and images come from a small
// pool: one the window has let go of is written again, with no allocation per picture.
class FrameScaler
{
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // Null image when the frame cannot be converted. decorate draws over the picture before it is handed out
    // (drawing on the picture afterwards would copy it).
    QImage Scale(const AVFrame* frame, QSize target, bool smooth,
                 const std::function<void(QImage&)>& decorate = nullptr);

private:
    // Shrinks planar 4:2:0 pictures in their own format, then converts the small picture to RGB: both steps
    // have vector code, scaling straight into RGB does not (a sub stream into a 64-tile wall: a third of the
    // time).
    bool ShrinkThenConvert(const AVFrame* frame, QSize target, uint8_t* const planes[], const int strides[]);
    bool ConvertDirect(const AVFrame* frame, QSize target, bool smooth, uint8_t* const planes[],
                       const int strides[]);
    // A pool picture of the target size, not shared with anyone.
    QImage& TakePicture(QSize target);
    static QImage MakePicture(QSize target);

    static constexpr int kPoolSize = 4; // one being drawn, one queued, one kept for a repost, one written
    SwsContext* m_shrink = nullptr;
    SwsContext* m_convert = nullptr;
    AVFrame* m_small = nullptr;
    std::array<QImage, kPoolSize> m_pool;
    int m_nextSlot = 0;
};
