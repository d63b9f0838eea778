#include "base/OutsidePicture.h"

#include "JXBase/JXRegularFile.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OutsidePicture {
namespace {
bool Known(const QByteArray& format)
{
    return format == "jpeg" || format == "png" || format == "bmp";
}

// What a decode costs beside the pictures it makes, and how large those are.
struct Cost
{
    qint64 fixedBytes = 0;        // a multi-scan JPEG's coefficients
    int bytesPerPixel = 4;        // of the picture the decoder makes
    bool scalesByEighths = false; // JPEG: the decoder itself makes a picture of 1/8 to 8/8 of the size
    int scans = 0;                // JPEG: its scans
    qint64 blocks = 0;            // JPEG: the 8 x 8 blocks of all its components
    qint64 blockVisits = 0;       // JPEG: the blocks its scans pass over, together
};

int Byte(const QByteArray& bytes, int at)
{
    return at < bytes.size() ? static_cast<uchar>(bytes.at(at)) : 0;
}

int Be16(const QByteArray& bytes, int at)
{
    return (Byte(bytes, at) << 8) | Byte(bytes, at + 1);
}

// The next marker after a scan's coded data that starts at from (bytes stuffed after 0xFF and restart markers
// belong to the data); bytes.size() when none.
int AfterCodedData(const QByteArray& bytes, int from)
{
    int at = from;
    while ((at = bytes.indexOf(char(0xFF), at)) >= 0 && at + 1 < bytes.size()) {
        const int next = Byte(bytes, at + 1);
        if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
            at += next == 0xFF ? 1 : 2;
            continue;
        }
        return at;
    }
    return bytes.size();
}

// Every marker and scan: a progressive frame, or a first scan that does not hold every component, makes the
// decoder keep the coefficients of the whole picture (128 bytes an 8 x 8 block of a component, blocks rounded
// up to whole units of the component's sampling); each scan passes over the blocks of its components.
// Unknown: as if it kept them.
Cost JpegCost(const QByteArray& bytes, const QSize& size)
{
    Cost cost;
    cost.scalesByEighths = true;
    bool progressive = true;
    bool multiScan = true;
    int components = 3;
    int ids[4] = {-1, -1, -1, -1};
    int h[4] = {1, 1, 1, 1};
    int v[4] = {1, 1, 1, 1};
    qint64 blocks[4] = {0, 0, 0, 0};
    bool frame = false;
    const auto countBlocks = [&] {
        const int hMax = *std::max_element(h, h + components);
        const int vMax = *std::max_element(v, v + components);
        const auto up = [](qint64 value, qint64 unit) { return (value + unit - 1) / unit * unit; };
        for (int i = 0; i < components; ++i) {
            const qint64 across = (qint64(size.width()) * h[i] + 8 * hMax - 1) / (8 * hMax);
            const qint64 down = (qint64(size.height()) * v[i] + 8 * vMax - 1) / (8 * vMax);
            blocks[i] = up(across, h[i]) * up(down, v[i]);
            cost.blocks += blocks[i];
        }
    };
    int at = 2;
    while (at + 4 <= bytes.size()) {
        // as the decoder reads them: bytes before a marker that are none (a stray byte, a stuffed 0xFF 0x00)
        // are skipped with a warning, so they must not hide the marker that follows from this walk
        if (Byte(bytes, at) != 0xFF) {
            at = bytes.indexOf(char(0xFF), at);
            if (at < 0)
                break;
            continue;
        }
        const int marker = Byte(bytes, at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        const int length = Be16(bytes, at + 2);
        if (length < 2 || marker == 0xD9)
            break;
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && !frame) {
            frame = true;
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            components = qBound(1, Byte(bytes, at + 9), 4);
            for (int i = 0; i < components; ++i) {
                ids[i] = Byte(bytes, at + 10 + 3 * i);
                const int factors = Byte(bytes, at + 11 + 3 * i);
                h[i] = qBound(1, factors >> 4, 4);
                v[i] = qBound(1, factors & 0x0F, 4);
            }
            countBlocks();
        } else if (marker == 0xDA && frame) {
            const int inScan = Byte(bytes, at + 4);
            if (cost.scans == 0)
                multiScan = progressive || inScan < components;
            ++cost.scans;
            for (int k = 0; k < inScan; ++k) {
                const int id = Byte(bytes, at + 5 + 2 * k);
                for (int i = 0; i < components; ++i)
                    cost.blockVisits += ids[i] == id ? blocks[i] : 0;
            }
            at = AfterCodedData(bytes, at + 2 + length);
            continue;
        }
        at += 2 + length;
    }
    if (!frame)
        countBlocks();
    cost.bytesPerPixel = components == 1 ? 1 : 4;
    if (multiScan)
        cost.fixedBytes = cost.blocks * 128;
    return cost;
}

// More scans, or more passes over the blocks, than a decode may take.
bool TooManyScans(const Cost& cost)
{
    return cost.scans > kMaxJpegScans || cost.blockVisits > cost.blocks * kMaxScanPasses;
}

Cost CostOf(const QByteArray& bytes, const QByteArray& format, const QSize& size)
{
    if (format == "jpeg")
        return JpegCost(bytes, size);
    Cost cost;
    // PNG: a 16-bit picture is made with 8 bytes a pixel (bit depth in the header at byte 24)
    if (format == "png" && Byte(bytes, 24) == 16)
        cost.bytesPerPixel = 8;
    return cost;
}

qint64 Area(const QSize& size)
{
    return qint64(size.width()) * size.height();
}

// What the decoder makes before the last scaling: a JPEG the smallest eighth that covers wanted.
QSize Decoded(const Cost& cost, const QSize& size, const QSize& wanted)
{
    if (!cost.scalesByEighths || wanted == size || wanted.isEmpty())
        return size;
    const double factor =
        qMin(double(size.width()) / wanted.width(), double(size.height()) / wanted.height());
    const int eighths = qBound(1, int(std::ceil(8 / factor)), 8);
    return QSize((size.width() * eighths + 7) / 8, (size.height() * eighths + 7) / 8);
}

qint64 Bytes(const Cost& cost, const QSize& size, const QSize& wanted)
{
    const QSize decoded = Decoded(cost, size, wanted);
    qint64 bytes = cost.fixedBytes + Area(decoded) * cost.bytesPerPixel;
    if (wanted != decoded)
        bytes += Area(wanted) * cost.bytesPerPixel;
    return bytes;
}

Header Read(QImageReader& reader, const QByteArray& bytes, const Limits& limits)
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
    if (size.width() > limits.maxSide || size.height() > limits.maxSide || Area(size) > limits.maxPixels) {
        header.verdict = Verdict::TooLarge;
        return header;
    }
    // even its smallest decode would take more than one decode may
    const Cost cost = CostOf(bytes, header.format, size);
    if (Bytes(cost, size, QSize(1, 1)) > limits.maxDecodeBytes) {
        header.verdict = Verdict::TooLarge;
        return header;
    }
    if (TooManyScans(cost)) {
        header.verdict = Verdict::TooCostly;
        return header;
    }
    header.verdict = Verdict::Ok;
    header.size = size;
    return header;
}

QMutex g_watchLock;
std::function<void()> g_watch;
std::function<void(Verdict)> g_verdictWatch;

// The cancel question of the innermost ScopedCancel of this thread.
thread_local const std::function<bool()>* t_cancelled = nullptr;

// The picture's bytes as the decoder reads them, a few kilobytes a call (no QBuffer: Qt's JPEG reader takes
// a buffer's bytes at once): each call asks whether the decode should go on, and once it should not, the
// decoder finds the end of its data and stops with what it has, which is then thrown away.
class BoundedSource : public QIODevice
{
public:
    BoundedSource(const QByteArray& bytes, int limitMs) : m_bytes(bytes), m_deadline(limitMs)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    // Ok while the decode may go on.
    Verdict Stopped() const { return m_stopped; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_stopped == Verdict::Ok) {
            if (t_cancelled && *t_cancelled && (*t_cancelled)())
                m_stopped = Verdict::Cancelled;
            else if (m_deadline.hasExpired())
                m_stopped = Verdict::TooCostly;
        }
        if (m_stopped != Verdict::Ok)
            return -1;
        const qint64 count = qBound(qint64(0), qint64(m_bytes.size()) - pos(), maxSize);
        memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    QDeadlineTimer m_deadline;
    Verdict m_stopped = Verdict::Ok;
};

void Watch()
{
    std::function<void()> watch;
    {
        QMutexLocker lock(&g_watchLock);
        watch = g_watch;
    }
    if (watch)
        watch();
}

QImage Answer(QImage image, Verdict result, Verdict* verdict)
{
    std::function<void(Verdict)> watch;
    {
        QMutexLocker lock(&g_watchLock);
        watch = g_verdictWatch;
    }
    if (watch)
        watch(result);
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
    return Read(reader, bytes, limits);
}

qint64 DecodeBytes(const QByteArray& bytes, const QSize& wanted)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!Known(reader.format()) || !size.isValid() || size.isEmpty())
        return 0;
    return Bytes(CostOf(bytes, reader.format(), size), size, wanted.isValid() ? wanted : size);
}

ScopedCancel::ScopedCancel(std::function<bool()> cancelled)
    : m_cancelled(std::move(cancelled)), m_outer(t_cancelled)
{
    t_cancelled = &m_cancelled;
}

ScopedCancel::~ScopedCancel()
{
    t_cancelled = m_outer;
}

void SetDecodeWatch(std::function<void()> watch)
{
    QMutexLocker lock(&g_watchLock);
    g_watch = std::move(watch);
}

void SetVerdictWatch(std::function<void(Verdict verdict)> watch)
{
    QMutexLocker lock(&g_watchLock);
    g_verdictWatch = std::move(watch);
}

QImage Decode(const QByteArray& bytes, const QSize& box, Qt::AspectRatioMode mode, Verdict* verdict,
              const Limits& limits)
{
    if (bytes.isEmpty())
        return Answer(QImage(), Verdict::Empty, verdict);
    BoundedSource source(bytes, limits.maxDecodeMs);
    QImageReader reader(&source);
    const Header header = Read(reader, bytes, limits);
    if (source.Stopped() != Verdict::Ok)
        return Answer(QImage(), source.Stopped(), verdict);
    if (header.verdict != Verdict::Ok)
        return Answer(QImage(), header.verdict, verdict);
    QSize wanted = header.size;
    if (box.isValid() && !box.isEmpty() && (wanted.width() > box.width() || wanted.height() > box.height()))
        wanted = mode == Qt::IgnoreAspectRatio
                     ? box
                     : wanted.scaled(box, mode).boundedTo(header.size).expandedTo(QSize(1, 1));
    // smaller until the decode keeps within its memory; the header check made sure 1 x 1 does
    const Cost cost = CostOf(bytes, header.format, header.size);
    while (Bytes(cost, header.size, wanted) > limits.maxDecodeBytes && Area(wanted) > 1)
        wanted = QSize(qMax(1, wanted.width() * 3 / 4), qMax(1, wanted.height() * 3 / 4));
    Watch();
    // the decoder makes the smaller picture itself (JPEG at a fraction of the cost)
    if (wanted != header.size)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (source.Stopped() != Verdict::Ok)
        return Answer(QImage(), source.Stopped(), verdict);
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
