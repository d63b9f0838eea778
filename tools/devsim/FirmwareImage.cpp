/*
 * Builds and verifies the simulator's firmware images. Build lays out a version and a generated
 * payload, and Check accepts an image when its magic, length and digest agree with the bytes after
 * the header, so a change to the layout must be made in both.
 */
#include "FirmwareImage.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {
const QByteArray kMagic("TOVIFW01");
constexpr int kVersionSize = 48;
constexpr int kDigestSize = 32;
} // namespace

namespace FirmwareImage {
QByteArray Build(const QString& version, int payloadBytes)
{
    // At least one payload byte, because Check refuses an image that is no longer than its header.
    QByteArray payload(qMax(payloadBytes, 1), Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    QByteArray image = kMagic;
    // Cutting at 47 bytes leaves at least one zero in the field, which is where Check ends the
    // text.
    QByteArray versionField = version.toUtf8().left(kVersionSize - 1);
    versionField.append(QByteArray(kVersionSize - versionField.size(), '\0'));
    image += versionField;
    char length[4];
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), length);
    image.append(length, 4);
    image += QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    image += payload;
    return image;
}

bool Check(const QByteArray& image, QString* version)
{
    if (image.size() <= kHeaderSize || !image.startsWith(kMagic))
        return false;
    const quint32 length = qFromLittleEndian<quint32>(image.constData() + kMagic.size() + kVersionSize);
    // Build("1.2", 100) gives 92 + 100 = 192 bytes, so the field holds 100; a cut or extended file
    // fails here before the hash is computed.
    if (length != static_cast<quint32>(image.size() - kHeaderSize))
        return false;
    const QByteArray digest = image.mid(kMagic.size() + kVersionSize + 4, kDigestSize);
    if (QCryptographicHash::hash(image.mid(kHeaderSize), QCryptographicHash::Sha256) != digest)
        return false;
    const QByteArray field = image.mid(kMagic.size(), kVersionSize);
    const QString text =
        QString::fromUtf8(field.left(field.indexOf('\0') < 0 ? kVersionSize : field.indexOf('\0')));
    if (text.isEmpty())
        return false;
    if (version)
        *version = text;
    return true;
}
} // namespace FirmwareImage
