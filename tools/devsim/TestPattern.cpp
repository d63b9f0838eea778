#include "TestPattern.h"

#include "TestPatternFont.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr uint8_t kLit = 235;
constexpr uint8_t kDark = 16;
constexpr int kRampPeriod = 128;
} // namespace

int PatternBoxSize(int pictureHeight)
{
    return pictureHeight / 6;
}

void DrawPatternScene(AVFrame* frame, int channel, int stream, int64_t frameIndex, int boxLeft)
{
    const int width = frame->width;
    const int height = frame->height;
    // every luma row is the same 128-step ramp, shifted: copied from one ramp rather than drawn pixel by
    // pixel (the simulator draws every recorded frame it sends)
    std::vector<uint8_t> ramp(static_cast<size_t>(width) + kRampPeriod);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint8_t>(64 + (i & (kRampPeriod - 1)));
    for (int y = 0; y < height; ++y) {
        const int64_t shift = (y + frameIndex * 4) & (kRampPeriod - 1);
        std::memcpy(frame->data[0] + y * frame->linesize[0], ramp.data() + shift, static_cast<size_t>(width));
    }
    for (int y = 0; y < height / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1], 128 + 12 * (channel % 8),
                    static_cast<size_t>(width / 2));
        std::memset(frame->data[2] + y * frame->linesize[2], 128 - 10 * (stream % 3),
                    static_cast<size_t>(width / 2));
    }
    const int box = PatternBoxSize(height);
    const int left = std::clamp(boxLeft, 0, std::max(0, width - box));
    for (int y = height / 2; y < height / 2 + box && y < height; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + left, kLit, static_cast<size_t>(box));
}

void DrawPatternText(AVFrame* frame, int x, int y, int scale, const QByteArray& text)
{
    using namespace TestPatternFont;
    for (char c : text) {
        const int glyph = GlyphIndex(c);
        for (int row = 0; row < kGlyphHeight * scale; ++row) {
            const int py = y + row;
            if (py < 0 || py >= frame->height)
                continue;
            uint8_t* line = frame->data[0] + py * frame->linesize[0];
            // one run of scale pixels per glyph column, cut to the picture
            for (int col = 0; col < kGlyphWidth; ++col) {
                const int from = std::max(x + col * scale, 0);
                const int to = std::min(x + (col + 1) * scale, frame->width);
                if (from < to)
                    std::memset(line + from, Lit(glyph, col, row / scale) ? kLit : kDark,
                                static_cast<size_t>(to - from));
            }
        }
        x += (kGlyphWidth + 1) * scale;
    }
}

void DrawPatternLine(AVFrame* frame, int line, const QByteArray& text)
{
    const int scale = TestPatternFont::Scale(frame->height);
    DrawPatternText(frame, TestPatternFont::LineX(scale), TestPatternFont::LineY(scale, line), scale, text);
}
