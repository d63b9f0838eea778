#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

#include <functional>

// Every picture that comes from outside (devices, servers, imported files) is decoded here: its size is read
// from the header first, a picture beyond the limits is refused before a pixel is decoded, and it is
// decoded at the size it is shown, never larger than its own. A header may lie: the limits hold whatever the
// rest of the bytes are. Reentrant; pages call it off the GUI thread (PictureLoader).
namespace OutsidePicture {

// No side longer and no more pixels than an 8K camera's picture.
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxPixels = qint64(7680) * 4320;
// A picture file read at most.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
// The memory one decode may take: the decoder's own buffers and the pictures it makes. A few kilobytes
// can claim a size within the pixel limits whose decode takes far more: a progressive JPEG keeps every
// coefficient of the whole picture while it decodes (two bytes a sample, whatever size is asked for), and
// PNG and BMP are decoded whole before they are scaled. 64 MiB holds a 4K picture at its own size with
// its scaled copy, or the coefficients of a progressive 4K JPEG.
constexpr qint64 kMaxDecodeBytes = 64 * 1024 * 1024;
// The work of a JPEG's scans: each scan passes over every block of the components it holds, whatever few
// bytes it takes, so a small file of many scans holds a decoder for minutes. A progressive picture of the
// usual encoders takes 6 to 10 scans, 5 to 6 passes over its blocks.
constexpr int kMaxJpegScans = 100;
constexpr int kMaxScanPasses = 16;
// A decode that runs longer is given up (the decoders are shared by every picture of the client).
constexpr int kMaxDecodeMs = 5000;

// The limits a picture's header must keep; a caller with a larger kind of picture (a map plan) gives its own.
struct Limits
{
    int maxSide = kMaxSide;
    qint64 maxPixels = kMaxPixels;
    qint64 maxDecodeBytes = kMaxDecodeBytes;
    int maxDecodeMs = kMaxDecodeMs;
};

enum class Verdict {
    Ok,
    Empty,       // no bytes
    NotAPicture, // not JPEG, PNG or BMP
    TooLarge,    // the header claims more than the limits, or its smallest decode takes more memory
    Broken,      // a header without a size, or the data does not decode
    NotAFile,    // a file that is no regular file, cannot be read or is longer than kMaxFileBytes
    TooCostly, // more scans or scan passes than kMaxJpegScans and kMaxScanPasses, or longer than maxDecodeMs
    Cancelled, // the one who asked for it no longer wants it (ScopedCancel)
};

// What the header says; size is valid only when the verdict is Ok.
struct Header
{
    Verdict verdict = Verdict::Empty;
    QSize size;
    QByteArray format; // "jpeg", "png" or "bmp"
};
Header Inspect(const QByteArray& bytes, const Limits& limits = Limits());

// The picture scaled down into box, keeping its aspect; with Qt::IgnoreAspectRatio a picture larger than
// box on either side fills box. An invalid box, or a picture already within it: the picture's own size.
// Where that size would take more than limits.maxDecodeBytes to decode, the picture comes smaller (aspect
// kept). Null when refused.
QImage Decode(const QByteArray& bytes, const QSize& box = QSize(),
              Qt::AspectRatioMode mode = Qt::KeepAspectRatio, Verdict* verdict = nullptr,
              const Limits& limits = Limits());
// The same for bytes that stay their owner's (a packet's buffer): not copied.
QImage DecodeRaw(const uint8_t* data, int size, const QSize& box = QSize(),
                 Qt::AspectRatioMode mode = Qt::KeepAspectRatio, Verdict* verdict = nullptr);

// The memory a decode of bytes into a picture of size wanted takes, by the decoders' own rules (JPEG scales
// by eighths while it decodes, PNG and BMP decode whole first); 0 when the header does not read.
qint64 DecodeBytes(const QByteArray& bytes, const QSize& wanted);

// A picture file: a regular file of at most maxBytes, else NotAFile; its bytes land in bytes when given.
QImage DecodeFile(const QString& path, const QSize& box = QSize(), qint64 maxBytes = kMaxFileBytes,
                  Verdict* verdict = nullptr, QByteArray* bytes = nullptr, const Limits& limits = Limits());

// Called on the thread that decodes, before each decode: tests see where pictures are decoded. Empty: none.
void SetDecodeWatch(std::function<void()> watch);
// Called on the thread that decoded, as each Decode, DecodeRaw or DecodeFile answers, with its verdict: tests
// see what became of a decode. Empty: none.
void SetVerdictWatch(std::function<void(Verdict verdict)> watch);

// While it lives, every decode on this thread asks cancelled() as it reads the picture's bytes, and ends
// (Verdict::Cancelled) once it answers true: a decode whose asker went away gives its decoder back.
class ScopedCancel
{
public:
    explicit ScopedCancel(std::function<bool()> cancelled);
    ~ScopedCancel();
    ScopedCancel(const ScopedCancel&) = delete;
    ScopedCancel& operator=(const ScopedCancel&) = delete;

private:
    std::function<bool()> m_cancelled;
    const std::function<bool()>* m_outer;
};

} // namespace OutsidePicture
