/*
 * Lengthens a JPEG to a wanted size by building a run of zero-filled comment segments and
 * inserting it in one go near the start.
 */
#include "JpegPadding.h"

#include <algorithm>

namespace {
constexpr int kMarkerBytes = 2;
constexpr int kLengthBytes = 2;
constexpr int kMinSegment = kMarkerBytes + kLengthBytes;
constexpr int kMaxSegment = kMarkerBytes + 0xFFFF; // the length field counts itself, not the marker

// The caller makes sure that four bytes are there from at on.
int SegmentLength(const QByteArray& jpeg, int at)
{
    return (static_cast<uchar>(jpeg[at + 2]) << 8) | static_cast<uchar>(jpeg[at + 3]);
}
} // namespace

bool PadJpeg(QByteArray* jpeg, int size)
{
    if (jpeg->size() < kMarkerBytes || static_cast<uchar>(jpeg->at(0)) != 0xFF ||
        static_cast<uchar>(jpeg->at(1)) != 0xD8)
        return false;
    int pad = size - jpeg->size();
    if (pad == 0)
        return true;
    if (pad < kMinSegment)
        return false;
    int at = kMarkerBytes;
    if (jpeg->size() >= at + kMinSegment && static_cast<uchar>(jpeg->at(at)) == 0xFF &&
        static_cast<uchar>(jpeg->at(at + 1)) == 0xE0)
        at += kMarkerBytes + SegmentLength(*jpeg, at);
    // A header length that points past the end of the data leaves no valid place to insert.
    if (at > jpeg->size())
        return false;
    QByteArray fill;
    fill.reserve(pad);
    while (pad > 0) {
        int segment = std::min(pad, kMaxSegment);
        // A rest of 1 to 3 bytes could not hold a segment. With pad 65538 the first segment
        // shrinks from 65537 to 65533 and leaves 5.
        if (pad - segment > 0 && pad - segment < kMinSegment)
            segment -= kMinSegment; // leave room for a last segment
        const int length = segment - kMarkerBytes;
        fill.append('\xFF')
            .append('\xFE')
            .append(static_cast<char>(length >> 8))
            .append(static_cast<char>(length & 0xFF));
        fill.append(segment - kMinSegment, '\0');
        pad -= segment;
    }
    jpeg->insert(at, fill);
    return true;
}
