#include "TestPattern.h"

#include "TestPatternFont.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kLit = 235;
constexpr uint8_t kDark = 16;
} // namespace

int PatternBoxSize(int pictureHeight)
{
    return pictureHeight / 6;
}

void DrawPatternScene(AVFrame* frame, int channel, int stream, int64_t frameIndex, int boxLeft)
{
    const int width = frame->width;
    const int height = frame->height;
    for (int y = 0; y < height; ++y) {
        uint8_t* line = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uint8_t>(64 + ((x + y + frameIndex * 4) & 0x7F));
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
            for (int col = 0; col < kGlyphWidth * scale; ++col) {
                const int px = x + col;
                if (px < 0 || px >= frame->width)
                    continue;
                line[px] = Lit(glyph, col / scale, row / scale) ? kLit : kDark;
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
