/*
 * Walks the segments of a JPEG up to its frame header and overwrites the height and width there,
 * leaving the number of bytes unchanged.
 */
#include "LyingJpeg.h"

namespace {
constexpr char kMarker = '\xFF';

bool IsFrameHeader(uchar marker)
{
    // SOF0-SOF15 without DHT (C4), JPG (C8) and DAC (CC)
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// High byte first, as JPEG stores numbers: 22000 becomes 55 F0.
void PutWord(QByteArray* bytes, int at, int value)
{
    (*bytes)[at] = static_cast<char>((value >> 8) & 0xFF);
    (*bytes)[at + 1] = static_cast<char>(value & 0xFF);
}
} // namespace

bool ClaimJpegSize(QByteArray* jpeg, int width, int height)
{
    if (!jpeg || jpeg->size() < 4 || jpeg->at(0) != kMarker || static_cast<uchar>(jpeg->at(1)) != 0xD8)
        return false;
    int at = 2;
    while (at + 9 < jpeg->size() && jpeg->at(at) == kMarker) {
        const uchar marker = static_cast<uchar>(jpeg->at(at + 1));
        const int length = (static_cast<uchar>(jpeg->at(at + 2)) << 8) | static_cast<uchar>(jpeg->at(at + 3));
        if (IsFrameHeader(marker)) {
            // length, precision, then height and width
            PutWord(jpeg, at + 5, height);
            PutWord(jpeg, at + 7, width);
            return true;
        }
        // Scan data follow DA, so the search ends there. A length below 2 could not cover its own
        // two bytes.
        if (marker == 0xDA || length < 2)
            return false;
        // The length leaves out the marker: a first segment of length 16 moves at from 2 to 20.
        at += 2 + length;
    }
    return false;
}
