#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>

// An H.264 or H.265 access unit (Annex B, as streams carry it) that holds nothing a decoder needs: only
// delimiters, supplemental information, filler or end markers. A sender that drops a picture's data under
// load still sends its delimiter: written into a file such a unit is a picture that is missing. False for
// other codecs and for data without start codes.
bool IsEmptyAccessUnit(AVCodecID codec, const uint8_t* data, int size);
