#pragma once

#include <QByteArray>
#include <QString>

// The simulator's firmware file: "TOVIFW01", the version (48 bytes, zero-filled), the payload length
// (32-bit little-endian), the SHA-256 of the payload, then the payload.
namespace FirmwareImage {
constexpr int kHeaderSize = 8 + 48 + 4 + 32;

QByteArray Build(const QString& version, int payloadBytes);
// True and the version for a sound image; false for a damaged or foreign file.
bool Check(const QByteArray& image, QString* version);
} // namespace FirmwareImage
