/*
 * Walks an Annex B buffer from start code to start code and judges each NAL unit by the type in
 * its header. The first unit outside the non-picture ranges settles the answer as false.
 */
#include "AccessUnits.h"

namespace {
// NAL unit types that carry nothing a decoder needs to make a picture.
bool IsNonPictureH264(int type)
{
    constexpr int kSei = 6;
    constexpr int kDelimiter = 9;
    constexpr int kFiller = 12;
    return type == kSei || (type >= kDelimiter && type <= kFiller);
}

bool IsNonPictureH265(int type)
{
    constexpr int kDelimiter = 35;
    constexpr int kSuffixSei = 40;
    return type >= kDelimiter && type <= kSuffixSei;
}
} // namespace

bool IsEmptyAccessUnit(AVCodecID codec, const uint8_t* data, int size)
{
    const bool h264 = codec == AV_CODEC_ID_H264;
    if (!h264 && codec != AV_CODEC_ID_HEVC)
        return false;
    if (!data || size <= 0)
        return true;
    bool found = false;
    // The bound keeps the header byte inside the buffer. Four-byte start codes are found by their
    // last three bytes.
    for (int at = 0; at + 3 < size; ++at) {
        if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1)
            continue;
        found = true;
        const uint8_t header = data[at + 3];
        // H.264 keeps the type in the low five bits (0x65 gives 5, a picture); H.265 keeps it one
        // bit up (0x46 gives 35, a delimiter).
        const bool empty = h264 ? IsNonPictureH264(header & 0x1F) : IsNonPictureH265((header >> 1) & 0x3F);
        if (!empty)
            return false;
        at += 3;
    }
    return found;
}
