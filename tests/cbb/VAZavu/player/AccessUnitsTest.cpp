// Access units a recording leaves out: those whose picture the sender dropped (a delimiter or supplemental
// information alone), never one with a picture or the parameter sets a decoder needs.
#include "AccessUnits.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {
QByteArray Units(std::initializer_list<int> headers)
{
    QByteArray bytes;
    for (int header : headers)
        bytes += QByteArray::fromHex("00000001") + char(header) + QByteArray::fromHex("f08811");
    return bytes;
}

bool Empty(AVCodecID codec, const QByteArray& bytes)
{
    return IsEmptyAccessUnit(codec, reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
}
} // namespace

TEST(AccessUnitsTest, OnlyUnitsWithoutPictureOrParameterSetsAreEmpty)
{
    const struct
    {
        const char* what;
        AVCodecID codec;
        QByteArray bytes;
        bool empty;
    } cases[] = {
        {"H.264 delimiter alone (6 bytes)", AV_CODEC_ID_H264, QByteArray::fromHex("0000000109f0"), true},
        {"H.264 delimiter and SEI", AV_CODEC_ID_H264, Units({0x09, 0x06}), true},
        {"H.264 delimiter, 3-byte start code", AV_CODEC_ID_H264, QByteArray::fromHex("00000109f0"), true},
        {"H.264 key frame", AV_CODEC_ID_H264, Units({0x09, 0x67, 0x68, 0x65}), false},
        {"H.264 picture", AV_CODEC_ID_H264, Units({0x09, 0x41}), false},
        {"H.264 parameter sets alone", AV_CODEC_ID_H264, Units({0x67, 0x68}), false},
        {"H.265 delimiter alone", AV_CODEC_ID_HEVC, Units({35 << 1}), true},
        {"H.265 key frame", AV_CODEC_ID_HEVC, Units({35 << 1, 32 << 1, 33 << 1, 34 << 1, 19 << 1}), false},
        {"H.265 picture", AV_CODEC_ID_HEVC, Units({1 << 1}), false},
        {"no data", AV_CODEC_ID_H264, QByteArray(), true},
        {"no start code (length-prefixed)", AV_CODEC_ID_H264, QByteArray::fromHex("0000000209f0"), false},
        {"another codec", AV_CODEC_ID_MJPEG, QByteArray::fromHex("0000000109f0"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Empty(c.codec, c.bytes), c.empty) << c.what;
}
