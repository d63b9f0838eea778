#include "WallPicture.h"

#include "AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {
constexpr int kMinWidth = 64;
constexpr int kMaxWidth = 1920;
constexpr int kJpegQuality = 4;
constexpr int kEightGrid = 4;

int Even(int value)
{
    return value & ~1;
}

// Scales a picture into a place of the canvas (even corners and sizes).
void Place(AVFrame* canvas, const AVFrame* picture, const QRect& place)
{
    const int width = Even(place.width());
    const int height = Even(place.height());
    if (width < 2 || height < 2)
        return;
    SwsContext* scaler =
        sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format), width,
                       height, AV_PIX_FMT_YUVJ420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return;
    const int x = Even(place.x());
    const int y = Even(place.y());
    uint8_t* planes[3] = {canvas->data[0] + y * canvas->linesize[0] + x,
                          canvas->data[1] + (y / 2) * canvas->linesize[1] + x / 2,
                          canvas->data[2] + (y / 2) * canvas->linesize[2] + x / 2};
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, canvas->linesize);
    sws_freeContext(scaler);
}
} // namespace

namespace WallPicture {
QVector<QRect> PaneRects(int mode, int width, int height)
{
    QVector<QRect> rects;
    if (mode == 4) {
        const int w = width / kEightGrid;
        const int h = height / kEightGrid;
        rects << QRect(0, 0, 3 * w, 3 * h) << QRect(3 * w, 0, w, h) << QRect(3 * w, h, w, h)
              << QRect(3 * w, 2 * h, w, h) << QRect(0, 3 * h, w, h) << QRect(w, 3 * h, w, h)
              << QRect(2 * w, 3 * h, w, h) << QRect(3 * w, 3 * h, w, h);
        return rects;
    }
    static const int kSides[] = {1, 2, 3, 4};
    if (mode < 0 || mode > 3)
        return rects;
    const int side = kSides[mode];
    const int w = width / side;
    const int h = height / side;
    for (int i = 0; i < side * side; ++i)
        rects << QRect(w * (i % side), h * (i / side), w, h);
    return rects;
}

QByteArray Compose(int mode, const QVector<std::shared_ptr<const AVFrame>>& pictures, int width)
{
    width = qBound(kMinWidth, width, kMaxWidth) & ~7;
    const int height = (width * 9 / 16) & ~7;
    const QVector<QRect> rects = PaneRects(mode, width, height);
    if (rects.isEmpty())
        return QByteArray();
    std::unique_ptr<AVFrame, FrameDeleter> canvas(av_frame_alloc());
    canvas->format = AV_PIX_FMT_YUVJ420P;
    canvas->width = width;
    canvas->height = height;
    if (av_frame_get_buffer(canvas.get(), 0) < 0)
        return QByteArray();
    // black: full-range luma 0, neutral chroma
    std::memset(canvas->data[0], 0, static_cast<size_t>(canvas->linesize[0]) * height);
    std::memset(canvas->data[1], 128, static_cast<size_t>(canvas->linesize[1]) * (height / 2));
    std::memset(canvas->data[2], 128, static_cast<size_t>(canvas->linesize[2]) * (height / 2));
    for (int i = 0; i < rects.size() && i < pictures.size(); ++i) {
        if (pictures.at(i))
            Place(canvas.get(), pictures.at(i).get(), rects.at(i));
    }
    return EncodeJpeg(canvas.get(), kJpegQuality);
}
} // namespace WallPicture
