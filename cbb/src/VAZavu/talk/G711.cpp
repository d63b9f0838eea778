/*
 * Converts between 16-bit PCM and 8-bit mu-law, sample by sample, with buffer versions built on
 * the single-sample ones.
 */
#include "VAZavu/G711.h"

#include <cstring>

namespace G711 {
namespace {
constexpr int kBias = 0x84;
constexpr int kClip = 32635;
} // namespace

uint8_t EncodeMuLaw(int16_t sample)
{
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (sign)
        value = -value;
    // Clipping keeps value plus bias within 15 bits: 32635 + 132 = 32767. The int also lets -32768
    // be negated.
    if (value > kClip)
        value = kClip;
    value += kBias;
    // Finds the highest set bit. For 1000 the biased value is 1132, exponent 3, mantissa 1, code
    // 0xCE, which decodes to 988.
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0f;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

int16_t DecodeMuLaw(uint8_t code)
{
    code = static_cast<uint8_t>(~code);
    const int sign = code & 0x80;
    const int exponent = (code >> 4) & 0x07;
    const int mantissa = code & 0x0f;
    const int value = (((mantissa << 3) + kBias) << exponent) - kBias;
    return static_cast<int16_t>(sign ? -value : value);
}

QByteArray EncodeMuLaw(const QByteArray& pcm)
{
    // An odd last byte is dropped: 5 bytes give 2 codes.
    QByteArray codes(pcm.size() / 2, Qt::Uninitialized);
    for (int i = 0; i < codes.size(); ++i) {
        int16_t sample = 0;
        // Copied bytewise because the buffer need not be aligned for int16_t.
        std::memcpy(&sample, pcm.constData() + 2 * i, sizeof(sample));
        codes[i] = static_cast<char>(EncodeMuLaw(sample));
    }
    return codes;
}

QByteArray DecodeMuLaw(const QByteArray& codes)
{
    QByteArray pcm(codes.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < codes.size(); ++i) {
        const int16_t sample = DecodeMuLaw(static_cast<uint8_t>(codes[i]));
        std::memcpy(pcm.data() + 2 * i, &sample, sizeof(sample));
    }
    return pcm;
}

} // namespace G711
