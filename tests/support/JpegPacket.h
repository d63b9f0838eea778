#pragma once

#include "VAZavu/CPacket.h"

#include "support/ImageBytes.h"

#include <cstdint>

// A JPEG packet of a plain picture of that colour, as a smart stream carries one.
inline CPacket* MakeJpegPacket(int width, int height, Qt::GlobalColor colour)
{
    return new CPacket(CPacket::KindPicture, PlainImage(width, height, colour, "JPEG"), false,
                       static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}
