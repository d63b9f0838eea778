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
