/*
 * Composes one still picture in a reusable frame and encodes the whole of it or a crop as a JPEG.
 * The draw calls write into m_frame and Jpeg encodes whatever it holds at that moment, so a mark
 * has to be drawn before the picture is encoded. Boxes returned by the draw calls are in picture
 * pixels; Widened turns one into a larger crop, Normalised into coordinates independent of the
 * picture size.
 */
#include "SmartPicture.h"

#include "AvHandles.h"
#include "LiveStreamer.h"
#include "TestPattern.h"
#include "TestPatternFont.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMainStream = 1;
constexpr int kNormalisedPlane = 8192;
constexpr int kMinCrop = 16;
constexpr uint8_t kFaceLuma = 200;
constexpr uint8_t kPlateBorder = 235;
constexpr int kPlateScale = 3;
constexpr int kPlateMargin = 6;
constexpr int kJpegQuality = 5; // quantiser: small scenes that still read well

void FillLuma(AVFrame* frame, const QRect& box, uint8_t value)
{
    // Clipping keeps the writes inside the plane; a box wholly outside gives an empty rectangle
    // whose bottom is above its top, so the loop does not run.
    const QRect clipped = box.intersected(QRect(0, 0, frame->width, frame->height));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + clipped.left(), value,
                    static_cast<size_t>(clipped.width()));
}

int Even(int value)
{
    // Clears the lowest bit, so 45 becomes 44. In 4:2:0 one chroma sample covers two by two
    // pixels, so only even positions fall on a sample.
    return value & ~1;
}

} // namespace

void SmartPicture::FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

SmartPicture::SmartPicture() : m_frame(av_frame_alloc())
{
    // The buffer is allocated from the format and size, so these must be set first.
    m_frame->format = AV_PIX_FMT_YUVJ420P;
    m_frame->width = kWidth;
    m_frame->height = kHeight;
    av_frame_get_buffer(m_frame.get(), 0);
}

SmartPicture::~SmartPicture() = default;

void SmartPicture::DrawScene(int channel, int64_t tick)
{
    LiveStreamer::DrawTestPicture(m_frame.get(), channel, kMainStream, tick);
}

QRect SmartPicture::DrawFace(int person)
{
    // upper right, where neither the person nor the vehicle of the pattern passes
    const int side = Even(kHeight / 4);
    const QRect box(Even(kWidth * 7 / 10), Even(kHeight / 8), side, side);
    FillLuma(m_frame.get(), box, kFaceLuma);
    const int scale = 2;
    const QByteArray label = QByteArray::number(person);
    const int textWidth = label.size() * (TestPatternFont::kGlyphWidth + 1) * scale;
    DrawPatternText(m_frame.get(), box.left() + (box.width() - textWidth) / 2,
                    box.top() + box.height() / 2 - TestPatternFont::kGlyphHeight * scale / 2, scale, label);
    return box;
}

QRect SmartPicture::DrawPlate(const QByteArray& text)
{
    const int glyph = (TestPatternFont::kGlyphWidth + 1) * kPlateScale;
    const int width = Even(std::min(kWidth / 2, text.size() * glyph + 2 * kPlateMargin));
    const int height = Even(TestPatternFont::kGlyphHeight * kPlateScale + 2 * kPlateMargin);
    const QRect box(Even(kWidth / 20), Even(kHeight * 17 / 20 - height), width, height);
    FillLuma(m_frame.get(), box, kPlateBorder);
    // Two pixels less on each side leave the lighter fill visible as a border.
    FillLuma(m_frame.get(), box.adjusted(2, 2, -2, -2), 16);
    DrawPatternText(m_frame.get(), box.left() + kPlateMargin, box.top() + kPlateMargin, kPlateScale, text);
    return box;
}

QRect SmartPicture::Widened(const QRect& box)
{
    const int dx = box.width() / 4;
    const int dy = box.height() / 4;
    return box.adjusted(-dx, -dy, dx, dy).intersected(QRect(0, 0, kWidth, kHeight));
}

QRect SmartPicture::Normalised(const QRect& box)
{
    const auto scale = [](int value, int size) {
        // The upper clamp keeps an edge at the full size, which would scale to 8192, within 8191.
        // For the face box, left 448 becomes 448 * 8192 / 640 = 5734.
        return std::clamp(value * kNormalisedPlane / size, 0, kNormalisedPlane - 1);
    };
    return QRect(QPoint(scale(box.left(), kWidth), scale(box.top(), kHeight)),
                 QPoint(scale(box.right(), kWidth), scale(box.bottom(), kHeight)));
}

QByteArray SmartPicture::Jpeg() const
{
    return Jpeg(QRect(0, 0, kWidth, kHeight));
}

QByteArray SmartPicture::Jpeg(const QRect& region) const
{
    QRect cut = region.intersected(QRect(0, 0, kWidth, kHeight));
    // An empty region ends up as a 16 x 16 crop at the top left corner.
    cut = QRect(Even(cut.left()), Even(cut.top()), std::max(kMinCrop, Even(cut.width())),
                std::max(kMinCrop, Even(cut.height())));
    // Raising a crop to the minimum can push it over the edge, so it is moved back: 4 pixels at x
    // 636 become 16 at x 624.
    cut.moveLeft(std::min(cut.left(), kWidth - cut.width()));
    cut.moveTop(std::min(cut.top(), kHeight - cut.height()));
    // a view of the region: the planes start at its corner, with the whole picture's line sizes
    std::unique_ptr<AVFrame, FrameDeleter> view(av_frame_alloc());
    view->format = AV_PIX_FMT_YUVJ420P;
    view->width = cut.width();
    view->height = cut.height();
    // The view only borrows these pixels: it holds no buffer reference, so freeing it leaves
    // m_frame's planes alone.
    view->data[0] = m_frame->data[0] + cut.top() * m_frame->linesize[0] + cut.left();
    view->data[1] = m_frame->data[1] + cut.top() / 2 * m_frame->linesize[1] + cut.left() / 2;
    view->data[2] = m_frame->data[2] + cut.top() / 2 * m_frame->linesize[2] + cut.left() / 2;
    for (int plane = 0; plane < 3; ++plane)
        view->linesize[plane] = m_frame->linesize[plane];
    return EncodeJpeg(view.get(), kJpegQuality);
}
