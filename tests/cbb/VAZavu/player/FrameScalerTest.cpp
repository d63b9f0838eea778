#include "FrameScaler.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A 4:2:0 picture of one colour (limited-range YUV).
FramePtr SolidFrame(int width, int height, uint8_t y, uint8_t u, uint8_t v)
{
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 32) < 0)
        return FramePtr();
    for (int row = 0; row < height; ++row)
        std::memset(frame->data[0] + row * frame->linesize[0], y, size_t(width));
    for (int row = 0; row < height / 2; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1], u, size_t(width / 2));
        std::memset(frame->data[2] + row * frame->linesize[2], v, size_t(width / 2));
    }
    return frame;
}

bool NearRed(const QImage& image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return colour.red() > 220 && colour.green() < 40 && colour.blue() < 40;
}
} // namespace

TEST(FrameScalerTest, PicturesAreWrittenAgainOnlyOnceLetGo)
{
    const FramePtr red = SolidFrame(640, 360, 81, 90, 240);
    const FramePtr blue = SolidFrame(640, 360, 41, 240, 110);
    ASSERT_TRUE(red && blue);
    FrameScaler scaler;

    QImage held = scaler.Scale(red.get(), QSize(239, 134), false);
    ASSERT_EQ(QSize(239, 134), held.size());
    EXPECT_TRUE(NearRed(held, 0, 0));
    EXPECT_TRUE(NearRed(held, 238, 133));
    const uchar* heldBits = held.constBits();

    // a picture still held is never written over
    QImage next = scaler.Scale(blue.get(), QSize(239, 134), false);
    EXPECT_NE(heldBits, next.constBits());
    EXPECT_TRUE(NearRed(held, 120, 60));
    EXPECT_FALSE(NearRed(next, 120, 60));

    // one let go is written again, with a new cache key
    const qint64 oldKey = next.cacheKey();
    const uchar* nextBits = next.constBits();
    next = QImage();
    const QImage again = scaler.Scale(red.get(), QSize(239, 134), false);
    EXPECT_EQ(nextBits, again.constBits());
    EXPECT_NE(oldKey, again.cacheKey());
    EXPECT_TRUE(NearRed(again, 120, 60));

    // another size: a picture of that size
    const QImage other = scaler.Scale(red.get(), QSize(100, 56), false);
    EXPECT_EQ(QSize(100, 56), other.size());
    EXPECT_TRUE(NearRed(other, 99, 55));
}

TEST(FrameScalerTest, PictureOutlivesItsScaler)
{
    const FramePtr red = SolidFrame(320, 180, 81, 90, 240);
    ASSERT_TRUE(red);
    QImage kept;
    {
        FrameScaler scaler;
        kept = scaler.Scale(red.get(), QSize(160, 90), false);
    }
    ASSERT_EQ(QSize(160, 90), kept.size());
    EXPECT_TRUE(NearRed(kept, 80, 45));
    // a copy that writes gets its own pixels
    QImage written = kept;
    written.fill(Qt::black);
    EXPECT_TRUE(NearRed(kept, 80, 45));
}

TEST(FrameScalerTest, DecorationIsDrawnOnThePictureHandedOut)
{
    const FramePtr red = SolidFrame(320, 180, 81, 90, 240);
    ASSERT_TRUE(red);
    FrameScaler scaler;
    const uchar* drawnOn = nullptr;
    const QImage picture = scaler.Scale(red.get(), QSize(160, 90), false, [&drawnOn](QImage& target) {
        QPainter(&target).fillRect(0, 0, 10, 10, Qt::green);
        drawnOn = target.constBits();
    });
    ASSERT_EQ(QSize(160, 90), picture.size());
    EXPECT_EQ(drawnOn, picture.constBits()); // drawn in place, not on a copy
    EXPECT_EQ(QColor(Qt::green), picture.pixelColor(5, 5));
    EXPECT_TRUE(NearRed(picture, 80, 45));
}

// Odd sizes are written one column and row larger and shown cut to size: the picture still fills the
// target edge to edge, its halves where they belong, whether it shrinks, grows or keeps its size.
TEST(FrameScalerTest, EveryTargetSizeIsFilledEdgeToEdge)
{
    const FramePtr frame = SolidFrame(640, 360, 81, 90, 240); // red, its right half made blue below
    ASSERT_TRUE(frame);
    for (int row = 0; row < 360; ++row)
        std::memset(frame->data[0] + row * frame->linesize[0] + 320, 41, 320);
    for (int row = 0; row < 180; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1] + 160, 240, 160);
        std::memset(frame->data[2] + row * frame->linesize[2] + 160, 110, 160);
    }
    const auto nearBlue = [](const QImage& image, int x, int y) {
        const QColor colour = image.pixelColor(x, y);
        return colour.blue() > 220 && colour.red() < 40 && colour.green() < 40;
    };
    const QSize sizes[] = {{238, 134}, {239, 135}, {479, 269}, {640, 360}, {639, 359}, {958, 539}, {1001, 563}};
    FrameScaler scaler;
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage picture = scaler.Scale(frame.get(), size, false);
        ASSERT_EQ(size, picture.size());
        const int w = size.width();
        const int h = size.height();
        const int blur = 3 + w / 64; // the filter's reach around the edge between the halves
        EXPECT_TRUE(NearRed(picture, 0, 0));
        EXPECT_TRUE(NearRed(picture, 0, h - 1));
        EXPECT_TRUE(NearRed(picture, w / 2 - blur, h / 2));
        EXPECT_TRUE(nearBlue(picture, w / 2 + blur, h / 2));
        EXPECT_TRUE(nearBlue(picture, w - 1, 0));
        EXPECT_TRUE(nearBlue(picture, w - 1, h - 1));
    }
}
