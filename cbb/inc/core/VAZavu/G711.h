#pragma once

#include <QByteArray>

#include <cstdint>

// G.711 mu-law, the audio of talk sessions: 8000 samples per second, one byte per sample.
namespace G711 {

constexpr int kSampleRate = 8000;

uint8_t EncodeMuLaw(int16_t sample);
int16_t DecodeMuLaw(uint8_t code);
// 16-bit little-endian mono PCM to mu-law and back.
QByteArray EncodeMuLaw(const QByteArray& pcm);
QByteArray DecodeMuLaw(const QByteArray& codes);

} // namespace G711
