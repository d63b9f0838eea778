#pragma once

#include "JXFishEye/FishEyeProjection.h"
#include "JXFishEye/FishEyeTypes.h"

#include <QImage>

#include <cstdint>
#include <vector>

// The lookup table of one output view: for every output pixel the fisheye pixel it shows and the
// bilinear weights, computed once for an output size, a source size and the view's geometry. Applying it
// to a frame is then only memory reads and a colour conversion. Rows can be built and applied in
// parallel bands.
class RemapTable
{
public:
    struct Entry
    {
        uint16_t x = 0; // top-left source pixel of the 2x2 neighbourhood
        uint16_t y = 0;
        uint8_t fx = 0; // weight of the right and lower neighbours, 0-255
        uint8_t fy = 0;
        uint8_t valid = 0; // 0: black
        uint8_t reserved = 0;
    };

    // Sizes the table (its entries undefined until built). False for sizes it cannot hold.
    bool Reset(int outWidth, int outHeight, int sourceWidth, int sourceHeight);
    bool Fits(int outWidth, int outHeight, int sourceWidth, int sourceHeight) const;
    int OutWidth() const { return m_outWidth; }
    int OutHeight() const { return m_outHeight; }

    void BuildRows(const FishEyeViewGeometry& view, const FishEyeLens& lens, int rowBegin, int rowEnd);
    // Writes rows of out (Format_RGB32, the table's output size) from the frame.
    void ApplyRows(const FishEyeFrame& frame, QImage& out, int rowBegin, int rowEnd) const;

private:
    // Spacing of the nodes at which the maps are worked out exactly.
    static constexpr int kGridStep = 8;

    void SetEntry(Entry* entry, double sx, double sy) const;
    // Every output pixel of the rows: pixel(entry) where the entry maps into the picture, else black.
    template <class Pixel> void FillRows(QImage& out, int rowBegin, int rowEnd, Pixel pixel) const;
    void ApplyYuvRows(const FishEyeFrame& frame, QImage& out, int rowBegin, int rowEnd) const;
    void ApplyRgbRows(const FishEyeFrame& frame, QImage& out, int rowBegin, int rowEnd) const;

    int m_outWidth = 0;
    int m_outHeight = 0;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    std::vector<Entry> m_entries;
};
