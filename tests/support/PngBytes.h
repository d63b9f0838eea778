#pragma once

#include "support/ImageBytes.h"

#include <QByteArray>

#include <cstdint>

// PNG files for picture checks: real ones, and small ones whose header claims another size.
namespace PngBytes {
inline uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFU;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// A width x height PNG; with a claimed size its header (IHDR, CRC mended) says that size instead.
inline QByteArray Png(int width, int height, int claimedWidth = 0, int claimedHeight = 0)
{
    QByteArray png = PlainImage(width, height, Qt::darkGreen, "PNG");
    if (claimedWidth > 0) {
        auto put32 = [&png](int at, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
        };
        // signature 8, IHDR length 4, "IHDR" at 12, width at 16, height at 20, CRC of its 17 bytes at 29
        put32(16, uint32_t(claimedWidth));
        put32(20, uint32_t(claimedHeight));
        put32(29, Crc32(png.mid(12, 17)));
    }
    return png;
}
} // namespace PngBytes
