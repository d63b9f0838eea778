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
    // Resizes planar 4:2:0 pictures in their own format, then converts the result to RGB at its size: both
    // steps have vector code, resizing straight into RGB does not (35-50 % more time, shrinking or
    // enlarging alike).
    bool ScaleThenConvert(const AVFrame* frame, QSize target, int flags, uint8_t* const planes[],
                          const int strides[]);
    bool ConvertDirect(const AVFrame* frame, QSize target, int flags, uint8_t* const planes[],
                       const int strides[]);
    // A pool picture of the target size, not shared with anyone.
    QImage& TakePicture(QSize target);
    static QImage MakePicture(QSize target);

    static constexpr int kPoolSize = 4; // one being drawn, one queued, one kept for a repost, one written
    SwsContext* m_scale = nullptr;
    SwsContext* m_convert = nullptr;
    AVFrame* m_resized = nullptr;
    std::array<QImage, kPoolSize> m_pool;
    int m_nextSlot = 0;
};
