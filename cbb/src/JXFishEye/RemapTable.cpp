/*
 * Maps output pixels to positions in a fisheye source and renders frames through that map. Reset
 * fixes the sizes, BuildRows fills the entries from the view and lens, and ApplyRows then reads
 * them for each frame. Every entry that is marked valid has its whole 2x2 neighbourhood inside the
 * source size given to Reset; the pixel loops rely on this and check no bounds, so a frame must
 * have that size. Bands of rows can run in parallel because each writes only its own rows, but
 * Reset must not overlap with them.
 */
#include "RemapTable.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxSide = 8192;
constexpr uint32_t kBlack = 0xff000000u;

inline uint8_t Clamp255(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// BT.601 in the range the decoder says (limited 16-235 or full 0-255).
inline uint32_t YuvToRgb(int y, int u, int v, bool fullRange)
{
    // Fixed point with 8 fraction bits; adding 128 rounds before the shift. In limited range y =
    // 235 with neutral chroma gives 298 * 219 + 128 = 65390, and >> 8 makes 255. Values below 16
    // turn negative, which Clamp255 brings back to 0.
    const int d = u - 128;
    const int e = v - 128;
    int r = 0;
    int g = 0;
    int b = 0;
    if (fullRange) {
        const int c = y << 8;
        r = (c + 359 * e + 128) >> 8;
        g = (c - 88 * d - 183 * e + 128) >> 8;
        b = (c + 454 * d + 128) >> 8;
    } else {
        const int c = 298 * (y - 16);
        r = (c + 409 * e + 128) >> 8;
        g = (c - 100 * d - 208 * e + 128) >> 8;
        b = (c + 516 * d + 128) >> 8;
    }
    return kBlack | (uint32_t(Clamp255(r)) << 16) | (uint32_t(Clamp255(g)) << 8) | Clamp255(b);
}

// The weights of each direction add up to 256, so the sum is scaled by 65536 and 32768 rounds it.
// With a = c = 0, b = d = 200 and fx = 128 the result is 100. Bytes going in give a value of
// 0-255, so callers need no clamping.
inline int Blend(int a, int b, int c, int d, int fx, int fy)
{
    const int top = a * (256 - fx) + b * fx;
    const int bottom = c * (256 - fx) + d * fx;
    return (top * (256 - fy) + bottom * fy + 32768) >> 16;
}
} // namespace

bool RemapTable::Reset(int outWidth, int outHeight, int sourceWidth, int sourceHeight)
{
    // Entries store source positions in 16 bits, hence 65535, and bilinear reading needs at least
    // two source pixels each way. A refused call leaves the table as it was.
    if (outWidth <= 0 || outHeight <= 0 || outWidth > kMaxSide || outHeight > kMaxSide || sourceWidth < 2 ||
        sourceHeight < 2 || sourceWidth > 65535 || sourceHeight > 65535)
        return false;
    m_outWidth = outWidth;
    m_outHeight = outHeight;
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    m_entries.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
    return true;
}

// Compares sizes only. It is also true right after Reset, before any row is built, and after the
// view or lens has changed; the caller must track those cases itself.
bool RemapTable::Fits(int outWidth, int outHeight, int sourceWidth, int sourceHeight) const
{
    return !m_entries.empty() && outWidth == m_outWidth && outHeight == m_outHeight &&
           sourceWidth == m_sourceWidth && sourceHeight == m_sourceHeight;
}

void RemapTable::SetEntry(Entry* entry, double sx, double sy) const
{
    // NaN would pass all the range comparisons, and converting it to an integer is undefined, so
    // it is sorted out first.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx < 0.0 || sy < 0.0 || sx > m_sourceWidth ||
        sy > m_sourceHeight) {
        *entry = Entry{};
        return;
    }
    // Pixel centres sit at .5: the neighbourhood starts half a pixel up and left.
    const double px = std::clamp(sx - 0.5, 0.0, m_sourceWidth - 1 - 1.0 / 512.0);
    // The upper limit keeps the right and lower neighbours inside the picture: for a width of
    // 1920, px ends just below 1919, so x is at most 1918 and x + 1 is the last column. Away from
    // the edges, sx = 100.75 gives px = 100.25, stored as x = 100 and fx = 64.
    const double py = std::clamp(sy - 0.5, 0.0, m_sourceHeight - 1 - 1.0 / 512.0);
    const int ix = static_cast<int>(px);
    const int iy = static_cast<int>(py);
    entry->x = static_cast<uint16_t>(ix);
    entry->y = static_cast<uint16_t>(iy);
    entry->fx = static_cast<uint8_t>(std::min(255, static_cast<int>((px - ix) * 256.0)));
    entry->fy = static_cast<uint8_t>(std::min(255, static_cast<int>((py - iy) * 256.0)));
    entry->valid = 1;
}

void RemapTable::BuildRows(const FishEyeViewGeometry& view, const FishEyeLens& lens, int rowBegin, int rowEnd)
{
    // The maps are smooth: they are worked out exactly on a grid of nodes and interpolated between them,
    // which keeps rebuilding a table (a drag, a resize) cheap. A cell whose nodes all show nothing shows
    // nothing; where only some do, its pixels are worked out one by one; an interpolated point outside the
    // image circle shows nothing either.
    struct Node
    {
        double x = 0.0;
        double y = 0.0;
        bool valid = false;
    };
    auto exact = [&](int col, int row) {
        Node node;
        node.valid = view.PointToSource(lens, col + 0.5, row + 0.5, &node.x, &node.y);
        return node;
    };
    // One node per started cell plus the closing one. A width of 20 has 4 nodes, at columns 0, 8,
    // 16 and 19, the last pulled in to the final column.
    const int columns = (m_outWidth - 1) / kGridStep + 2;
    auto nodeColumn = [&](int index) { return std::min(index * kGridStep, m_outWidth - 1); };
    std::vector<Node> top(static_cast<size_t>(columns));
    std::vector<Node> bottom(static_cast<size_t>(columns));
    const double radius2 = lens.Radius() * lens.Radius();
    int cellTop = -1;
    for (int row = rowBegin; row < rowEnd; ++row) {
        // A band may begin inside a cell: row 12 uses the nodes of rows 8 and 16. They are the
        // same nodes another band would work out, so the result does not depend on how the rows
        // are split.
        const int y0 = row / kGridStep * kGridStep;
        const int y1 = std::min(y0 + kGridStep, m_outHeight - 1);
        if (y0 != cellTop) {
            // the next cell row starts where the last one ended
            const bool follows = cellTop >= 0 && y0 == cellTop + kGridStep;
            cellTop = y0;
            // The old bottom nodes lie exactly on the new y0, so only the new bottom row has to be
            // worked out.
            if (follows)
                top.swap(bottom);
            for (int c = 0; c < columns; ++c) {
                if (!follows)
                    top[static_cast<size_t>(c)] = exact(nodeColumn(c), y0);
                bottom[static_cast<size_t>(c)] = exact(nodeColumn(c), y1);
            }
        }
        const double fy = y1 > y0 ? double(row - y0) / (y1 - y0) : 0.0;
        Entry* entry = &m_entries[static_cast<size_t>(row) * static_cast<size_t>(m_outWidth)];
        for (int col = 0; col < m_outWidth; ++col, ++entry) {
            const int c = col / kGridStep;
            const int x0 = nodeColumn(c);
            const int x1 = nodeColumn(c + 1);
            const Node& a = top[static_cast<size_t>(c)];
            const Node& b = top[static_cast<size_t>(c + 1)];
            const Node& d = bottom[static_cast<size_t>(c)];
            const Node& e = bottom[static_cast<size_t>(c + 1)];
            if (!a.valid && !b.valid && !d.valid && !e.valid) {
                *entry = Entry{};
                continue;
            }
            // Nodes that show nothing have no usable position to interpolate from.
            if (!(a.valid && b.valid && d.valid && e.valid)) {
                const Node node = exact(col, row);
                if (node.valid)
                    SetEntry(entry, node.x, node.y);
                else
                    *entry = Entry{};
                continue;
            }
            // For column 10 the nodes are at 8 and 16, so fx = 0.25. When the last column or row
            // is itself a multiple of kGridStep, both nodes fall on it; the test avoids dividing
            // by zero.
            const double fx = x1 > x0 ? double(col - x0) / (x1 - x0) : 0.0;
            const double sx = (a.x * (1 - fx) + b.x * fx) * (1 - fy) + (d.x * (1 - fx) + e.x * fx) * fy;
            const double sy = (a.y * (1 - fx) + b.y * fx) * (1 - fy) + (d.y * (1 - fx) + e.y * fx) * fy;
            const double dx = sx - lens.CenterX();
            const double dy = sy - lens.CenterY();
            // Squared distances are compared, which saves a square root per pixel.
            if (dx * dx + dy * dy > radius2)
                *entry = Entry{};
            else
                SetEntry(entry, sx, sy);
        }
    }
}

void RemapTable::ApplyRows(const FishEyeFrame& frame, QImage& out, int rowBegin, int rowEnd) const
{
    if (frame.format == FishEyeFrame::Rgb32)
        ApplyRgbRows(frame, out, rowBegin, rowEnd);
    else
        ApplyYuvRows(frame, out, rowBegin, rowEnd);
}

template <class Pixel> void RemapTable::FillRows(QImage& out, int rowBegin, int rowEnd, Pixel pixel) const
{
    for (int row = rowBegin; row < rowEnd; ++row) {
        // scanLine() gives a QImage that shares its pixels a copy of its own. Before bands run in
        // parallel, out must therefore already be the sole owner of its pixels.
        auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(row));
        const Entry* entry = &m_entries[static_cast<size_t>(row) * static_cast<size_t>(m_outWidth)];
        for (int col = 0; col < m_outWidth; ++col, ++entry)
            dst[col] = entry->valid ? pixel(*entry) : kBlack;
    }
}

void RemapTable::ApplyYuvRows(const FishEyeFrame& frame, QImage& out, int rowBegin, int rowEnd) const
{
    const uint8_t* luma = frame.planes[0];
    const uint8_t* cb = frame.planes[1];
    const uint8_t* cr = frame.planes[2];
    const int ls = frame.strides[0];
    const int cbs = frame.strides[1];
    const int crs = frame.strides[2];
    const bool full = frame.fullRange;
    // Only luma is blended. Chroma has half the resolution both ways and is taken from the single
    // sample covering the top-left pixel: x = 101, y = 50 reads chroma column 50, row 25.
    FillRows(out, rowBegin, rowEnd, [=](const Entry& entry) {
        const uint8_t* p = luma + entry.y * ls + entry.x;
        const int y = Blend(p[0], p[1], p[ls], p[ls + 1], entry.fx, entry.fy);
        const int cx = entry.x >> 1;
        const int cy = entry.y >> 1;
        return YuvToRgb(y, cb[cy * cbs + cx], cr[cy * crs + cx], full);
    });
}

void RemapTable::ApplyRgbRows(const FishEyeFrame& frame, QImage& out, int rowBegin, int rowEnd) const
{
    const uint8_t* base = frame.planes[0];
    const int stride = frame.strides[0];
    FillRows(out, rowBegin, rowEnd, [=](const Entry& entry) {
        const auto* top = reinterpret_cast<const uint32_t*>(base + entry.y * stride) + entry.x;
        const auto* bottom = reinterpret_cast<const uint32_t*>(base + (entry.y + 1) * stride) + entry.x;
        uint32_t pixel = kBlack;
        // Blends the three colour bytes one at a time; the top byte keeps the 0xff of kBlack.
        for (int shift = 0; shift < 24; shift += 8) {
            const int value =
                Blend((top[0] >> shift) & 0xff, (top[1] >> shift) & 0xff, (bottom[0] >> shift) & 0xff,
                      (bottom[1] >> shift) & 0xff, entry.fx, entry.fy);
            pixel |= uint32_t(value) << shift;
        }
        return pixel;
    });
}
