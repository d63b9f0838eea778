#include "FrameScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_context);
}

QImage FrameScaler::Scale(const AVFrame* frame, QSize target, bool smooth)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || target.isEmpty())
        return QImage();
    const int flags = smooth ? SWS_BICUBIC : SWS_FAST_BILINEAR;
    m_context = sws_getCachedContext(m_context, frame->width, frame->height, AVPixelFormat(frame->format),
                                     target.width(), target.height(), AV_PIX_FMT_RGB32, flags, nullptr,
                                     nullptr, nullptr);
    if (!m_context)
        return QImage();
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(m_context, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return rows > 0 ? image : QImage();
}
