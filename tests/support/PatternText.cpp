/*
 * Reads text back by template matching: each character cell is sampled into a grid of lit and
 * unlit pixels and compared with the glyphs of TestPatternFont, and the closest glyph is taken if
 * it is close enough.
 */
#include "PatternText.h"

#include "TestPatternFont.h"

#include <QColor>

namespace {
// Glyph pixels that may differ from the best glyph before a character counts as unreadable.
constexpr int kMaxMismatch = 3;
} // namespace

QString ReadPatternLine(const QImage& picture, int line, int characters)
{
    using namespace TestPatternFont;
    QString text;
    if (picture.isNull())
        return text;
    const int scale = Scale(picture.height());
    const int y0 = LineY(scale, line);
    for (int i = 0; i < characters; ++i) {
        const int x0 = LineX(scale) + i * (kGlyphWidth + 1) * scale;
        bool lit[kGlyphHeight][kGlyphWidth] = {};
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                // Half a scale inward samples the middle of an enlarged glyph pixel, away from its
                // edges: at scale 4, column 2 reads x0 + 10.
                const QPoint at(x0 + col * scale + scale / 2, y0 + row * scale + scale / 2);
                lit[row][col] = picture.valid(at) && qGray(picture.pixel(at)) > 128;
            }
        }
        int best = -1;
        // One above the largest possible mismatch, so the first glyph compared replaces it.
        int bestMismatch = kGlyphWidth * kGlyphHeight + 1;
        for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
            int mismatch = 0;
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int col = 0; col < kGlyphWidth; ++col)
                    mismatch += Lit(glyph, col, row) != lit[row][col] ? 1 : 0;
            }
            if (mismatch < bestMismatch) {
                bestMismatch = mismatch;
                best = glyph;
            }
        }
        text.append(bestMismatch <= kMaxMismatch ? QLatin1Char(kChars[best]) : QLatin1Char('?'));
    }
    return text;
}
