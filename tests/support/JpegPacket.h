#pragma once

#include "VAZavu/CPacket.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>

// A JPEG packet of a plain picture of that colour, as a smart stream carries one.
inline CPacket* MakeJpegPacket(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return new CPacket(CPacket::KindPicture, bytes, false, static_cast<uint16_t>(width),
                       static_cast<uint16_t>(height));
}
