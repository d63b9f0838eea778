#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <cstdlib>

// A picture as a file holds it: the image encoded in that format ("JPG", "JPEG", "PNG") at that quality
// (-1: the encoder's own).
inline QByteArray EncodedImage(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A plain picture of one colour, encoded.
inline QByteArray PlainImage(int width, int height, const QColor& colour, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return EncodedImage(image, format);
}

// A small JPEG whose frame header claims width x height: what a hostile camera sends (a few hundred bytes
// that a trusting decoder turns into a picture of that size). Progressive: a progressive frame, whose decoder
// keeps every coefficient of the size it claims. Empty if the encoder wrote no frame header.
inline QByteArray LyingJpeg(int width, int height, bool progressive = false)
{
    QByteArray jpeg;
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        writer.write(image);
    }
    int at = 2;
    while (at + 9 < jpeg.size() && static_cast<uchar>(jpeg.at(at)) == 0xFF) {
        const uchar marker = static_cast<uchar>(jpeg.at(at + 1));
        const int length = (static_cast<uchar>(jpeg.at(at + 2)) << 8) | static_cast<uchar>(jpeg.at(at + 3));
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if ((marker == 0xC2) != progressive)
                return QByteArray();
            jpeg[at + 5] = static_cast<char>(height >> 8);
            jpeg[at + 6] = static_cast<char>(height & 0xFF);
            jpeg[at + 7] = static_cast<char>(width >> 8);
            jpeg[at + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
        at += 2 + length;
    }
    return QByteArray();
}

// A real progressive JPEG of width x height whose last scan comes again extraScans times before the end. Of
// a plain picture each copy is a few bytes that make the decoder pass over every block of the picture once
// more (what a hostile sender does); a noisy picture's scans carry data, so that its decoder reads it in
// many parts. Empty if the encoder wrote no scans.
inline QByteArray ManyScanJpeg(int width, int height, int extraScans, bool noisy = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] =
                noisy ? qRgb(int(seed >> 24), int(seed >> 16) & 0xFF, (x + y) & 0xFF) : qRgb(40, 90, 160);
        }
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.write(image);
    }
    const auto byte = [&jpeg](int at) { return at < jpeg.size() ? static_cast<uchar>(jpeg.at(at)) : 0; };
    int at = 2;
    int lastScan = -1;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        if (marker == 0xD9)
            break;
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        lastScan = at - 2 - length;
        // the coded data runs to the next marker that is not a stuffed byte or a restart
        while (at + 1 < jpeg.size() &&
               !(byte(at) == 0xFF && byte(at + 1) != 0 && (byte(at + 1) < 0xD0 || byte(at + 1) > 0xD7)))
            ++at;
    }
    if (lastScan < 0 || byte(at + 1) != 0xD9)
        return QByteArray();
    const QByteArray scan = jpeg.mid(lastScan, at - lastScan);
    QByteArray extra;
    extra.reserve(scan.size() * extraScans);
    for (int i = 0; i < extraScans; ++i)
        extra += scan;
    return jpeg.left(at) + extra + jpeg.mid(at);
}

// Two pictures alike as the eye sees them: the same size, every channel at most maxMean levels apart on
// average (decoders that scale while they decode round their own way).
inline bool AlikePictures(const QImage& a, const QImage& b, double maxMean = 6.0)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height()) <= maxMean;
}
