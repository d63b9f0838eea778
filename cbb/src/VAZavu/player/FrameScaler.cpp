#include "FrameScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <atomic>

namespace {
constexpr int kFrameAlign = 32;
// swscale's vector converters write whole blocks of pixels: rows of the images it writes into are padded
// to this many pixels, with one spare row below an even number of rows.
constexpr int kRowAlignPixels = 32;

void ReleaseStore(void* store)
{
    delete static_cast<QImage*>(store);
}
} // namespace

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_scale);
    sws_freeContext(m_convert);
    av_frame_free(&m_resized);
}

QImage FrameScaler::Scale(const AVFrame* frame, QSize target, bool smooth,
                          const std::function<void(QImage&)>& decorate)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || target.isEmpty())
        return QImage();
    QImage& picture = TakePicture(target);
    if (picture.isNull())
        return QImage();
    // not shared, so bits() writes in place (and gives the picture a new cache key)
    uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(picture.bytesPerLine()), 0, 0, 0};
    // swscale's vector converters skip odd sizes (an odd height costs 5-20 times as much): an even size is
    // written into the store, which has room for it, and the picture shows the target's part of it
    const QSize even((target.width() + 1) & ~1, (target.height() + 1) & ~1);
    const bool resize = frame->format == AV_PIX_FMT_YUV420P && even != QSize(frame->width, frame->height);
    const int flags = smooth ? SWS_BICUBIC : SWS_FAST_BILINEAR;
    const bool done = resize ? ScaleThenConvert(frame, even, flags, planes, strides)
                             : ConvertDirect(frame, even, flags, planes, strides);
    if (!done)
        return QImage();
    if (decorate)
        decorate(picture);
    // a shared copy: the slot stays taken for as long as any copy of it lives
    return picture;
}

bool FrameScaler::ConvertDirect(const AVFrame* frame, QSize target, int flags, uint8_t* const planes[],
                                const int strides[])
{
    m_convert = sws_getCachedContext(m_convert, frame->width, frame->height, AVPixelFormat(frame->format),
                                     target.width(), target.height(), AV_PIX_FMT_RGB32, flags, nullptr,
                                     nullptr, nullptr);
    return m_convert &&
           sws_scale(m_convert, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

bool FrameScaler::ScaleThenConvert(const AVFrame* frame, QSize target, int flags, uint8_t* const planes[],
                                   const int strides[])
{
    if (!m_resized || m_resized->width != target.width() || m_resized->height != target.height()) {
        av_frame_free(&m_resized);
        m_resized = av_frame_alloc();
        if (!m_resized)
            return false;
        m_resized->format = AV_PIX_FMT_YUV420P;
        m_resized->width = target.width();
        m_resized->height = target.height();
        if (av_frame_get_buffer(m_resized, kFrameAlign) < 0) {
            av_frame_free(&m_resized);
            return false;
        }
    }
    m_scale = sws_getCachedContext(m_scale, frame->width, frame->height, AV_PIX_FMT_YUV420P, target.width(),
                                   target.height(), AV_PIX_FMT_YUV420P, flags, nullptr, nullptr, nullptr);
    // same size: swscale takes its fast unscaled YUV to RGB path
    m_convert =
        sws_getCachedContext(m_convert, target.width(), target.height(), AV_PIX_FMT_YUV420P, target.width(),
                             target.height(), AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_scale || !m_convert)
        return false;
    if (sws_scale(m_scale, frame->data, frame->linesize, 0, frame->height, m_resized->data,
                  m_resized->linesize) <= 0)
        return false;
    return sws_scale(m_convert, m_resized->data, m_resized->linesize, 0, target.height(), planes, strides) > 0;
}

QImage FrameScaler::MakePicture(QSize target)
{
    const QSize size((target.width() + kRowAlignPixels - 1) / kRowAlignPixels * kRowAlignPixels,
                     ((target.height() + 1) & ~1) + 1);
    auto* store = new QImage(size, QImage::Format_RGB32);
    if (store->isNull()) {
        delete store;
        return QImage();
    }
    // a picture of the target size over the padded store, which lives until the last copy of it goes
    return QImage(store->bits(), target.width(), target.height(), store->bytesPerLine(), QImage::Format_RGB32,
                  &ReleaseStore, store);
}

QImage& FrameScaler::TakePicture(QSize target)
{
    for (QImage& picture : m_pool) {
        if (picture.size() == target && picture.isDetached()) {
            // the last holder let go on another thread: its reads of the picture come before our writes
            std::atomic_thread_fence(std::memory_order_acquire);
            return picture;
        }
    }
    // none free of that size: replace one nobody holds, else the oldest (its holders keep their copy)
    for (QImage& picture : m_pool) {
        if (picture.isNull() || picture.isDetached()) {
            picture = MakePicture(target);
            return picture;
        }
    }
    QImage& slot = m_pool[size_t(m_nextSlot)];
    m_nextSlot = (m_nextSlot + 1) % kPoolSize;
    slot = MakePicture(target);
    return slot;
}
