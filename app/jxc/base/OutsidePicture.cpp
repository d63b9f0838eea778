#include "base/OutsidePicture.h"

#include "JXBase/JXRegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace OutsidePicture {
namespace {
bool Known(const QByteArray& format)
{
    return format == "jpeg" || format == "png" || format == "bmp";
}

Header Read(QImageReader& reader, const Limits& limits)
{
    Header header;
    header.format = reader.format();
    if (!Known(header.format)) {
        header.verdict = Verdict::NotAPicture;
        return header;
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        header.verdict = Verdict::Broken;
        return header;
    }
    if (size.width() > limits.maxSide || size.height() > limits.maxSide ||
        qint64(size.width()) * size.height() > kMaxPixels) {
        header.verdict = Verdict::TooLarge;
        return header;
    }
    header.verdict = Verdict::Ok;
    header.size = size;
    return header;
}

QImage Answer(QImage image, Verdict result, Verdict* verdict)
{
    if (verdict)
        *verdict = result;
    return result == Verdict::Ok ? image : QImage();
}
} // namespace

Header Inspect(const QByteArray& bytes, const Limits& limits)
{
    if (bytes.isEmpty())
        return Header();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Read(reader, limits);
}

QImage Decode(const QByteArray& bytes, const QSize& box, Qt::AspectRatioMode mode, Verdict* verdict,
              const Limits& limits)
{
    if (bytes.isEmpty())
        return Answer(QImage(), Verdict::Empty, verdict);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const Header header = Read(reader, limits);
    if (header.verdict != Verdict::Ok)
        return Answer(QImage(), header.verdict, verdict);
    QSize wanted = header.size;
    if (box.isValid() && !box.isEmpty() && (wanted.width() > box.width() || wanted.height() > box.height()))
        wanted = mode == Qt::IgnoreAspectRatio
                     ? box
                     : wanted.scaled(box, mode).boundedTo(header.size).expandedTo(QSize(1, 1));
    // the decoder makes the smaller picture itself (JPEG at a fraction of the cost)
    if (wanted != header.size)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull())
        return Answer(QImage(), Verdict::Broken, verdict);
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Answer(image, Verdict::Ok, verdict);
}

QImage DecodeRaw(const uint8_t* data, int size, const QSize& box, Qt::AspectRatioMode mode, Verdict* verdict)
{
    if (!data || size <= 0)
        return Answer(QImage(), Verdict::Empty, verdict);
    // a deep copy only of what the decoder makes
    return Decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), size), box, mode, verdict);
}

QImage DecodeFile(const QString& path, const QSize& box, qint64 maxBytes, Verdict* verdict, QByteArray* bytes,
                  const Limits& limits)
{
    QByteArray read;
    if (JXReadRegularFile(path, maxBytes, &read) != JXFileRead::Ok)
        return Answer(QImage(), Verdict::NotAFile, verdict);
    QImage image = Decode(read, box, Qt::KeepAspectRatio, verdict, limits);
    if (bytes)
        *bytes = read;
    return image;
}

} // namespace OutsidePicture
