// Pictures from outside: the header decides before a pixel is decoded, a lying or broken picture is refused
// at once, a good one is decoded no larger than it is shown, and picture files are read only when they are
// regular files, no further than their limit.
#include "base/OutsidePicture.h"

#include "support/ImageBytes.h"
#include "support/PngBytes.h"
#include "support/TempDataDir.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using OutsidePicture::Verdict;

namespace {
QByteArray Picture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return EncodedImage(image, format);
}

// A real 16 x 16 PNG whose header claims width x height.
QByteArray PngOfClaimedSize(int width, int height)
{
    return PngBytes::Png(16, 16, width, height);
}

const char* Name(Verdict verdict)
{
    static const char* const kNames[] = {"Ok",     "Empty",    "NotAPicture", "TooLarge",
                                         "Broken", "NotAFile", "TooCostly",   "Cancelled"};
    return kNames[static_cast<int>(verdict)];
}
} // namespace

TEST(OutsidePictureTest, HostilePicturesAreRefusedFromTheirHeaderAndGoodOnesFitTheirBox)
{
    const QByteArray jpeg = Picture(640, 360, "JPEG");
    const QByteArray lying = LyingJpeg(22000, 22000);
    ASSERT_FALSE(lying.isEmpty());
    ASSERT_LT(lying.size(), 1000) << "a few hundred bytes";
    const struct
    {
        const char* what;
        QByteArray bytes;
        QSize box;
        Qt::AspectRatioMode mode;
        Verdict verdict;
        QSize decoded;
    } cases[] = {
        {"header claims 22000 x 22000", lying, QSize(), Qt::KeepAspectRatio, Verdict::TooLarge, QSize()},
        {"... also when a small box is asked", lying, QSize(160, 90), Qt::KeepAspectRatio, Verdict::TooLarge,
         QSize()},
        {"a side beyond the limit", LyingJpeg(OutsidePicture::kMaxSide + 1, 16), QSize(), Qt::KeepAspectRatio,
         Verdict::TooLarge, QSize()},
        {"sides within, pixels beyond", LyingJpeg(8000, 5000), QSize(), Qt::KeepAspectRatio,
         Verdict::TooLarge, QSize()},
        {"header claims 0 x 0", LyingJpeg(0, 0), QSize(), Qt::KeepAspectRatio, Verdict::Broken, QSize()},
        {"cut inside its header", jpeg.left(12), QSize(), Qt::KeepAspectRatio, Verdict::Broken, QSize()},
        {"no bytes", QByteArray(), QSize(), Qt::KeepAspectRatio, Verdict::Empty, QSize()},
        {"text", QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='99999'/>"), QSize(),
         Qt::KeepAspectRatio, Verdict::NotAPicture, QSize()},
        {"another format", Picture(64, 64, "PPM"), QSize(), Qt::KeepAspectRatio, Verdict::NotAPicture,
         QSize()},
        {"JPEG, no box", jpeg, QSize(), Qt::KeepAspectRatio, Verdict::Ok, QSize(640, 360)},
        {"JPEG into a smaller box", jpeg, QSize(100, 100), Qt::KeepAspectRatio, Verdict::Ok, QSize(100, 56)},
        {"JPEG filling a box", jpeg, QSize(100, 100), Qt::IgnoreAspectRatio, Verdict::Ok, QSize(100, 100)},
        {"JPEG filling a box wider on one side only", jpeg, QSize(100, 400), Qt::IgnoreAspectRatio,
         Verdict::Ok, QSize(100, 400)},
        {"JPEG within a larger box", jpeg, QSize(1920, 1080), Qt::KeepAspectRatio, Verdict::Ok,
         QSize(640, 360)},
        {"PNG", Picture(300, 200, "PNG"), QSize(150, 150), Qt::KeepAspectRatio, Verdict::Ok, QSize(150, 100)},
        {"BMP", Picture(30, 20, "BMP"), QSize(), Qt::KeepAspectRatio, Verdict::Ok, QSize(30, 20)},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        Verdict verdict = Verdict::Ok;
        const QImage image = OutsidePicture::Decode(c.bytes, c.box, c.mode, &verdict);
        EXPECT_EQ(Name(verdict), std::string(Name(c.verdict))) << c.what;
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.decoded) << c.what;
        EXPECT_EQ(OutsidePicture::Inspect(c.bytes).verdict == Verdict::Ok, c.verdict == Verdict::Ok)
            << c.what;
        if (c.verdict != Verdict::Ok)
            EXPECT_LT(clock.elapsed(), 1000) << c.what << ": refused from the header, nothing decoded";
    }
    // the bytes of a packet are read where they are
    const Verdict none = Verdict::Ok;
    Verdict verdict = none;
    EXPECT_EQ(OutsidePicture::DecodeRaw(reinterpret_cast<const uint8_t*>(jpeg.constData()), jpeg.size(),
                                        QSize(64, 64), Qt::KeepAspectRatio, &verdict)
                  .size(),
              QSize(64, 36));
    EXPECT_EQ(OutsidePicture::DecodeRaw(nullptr, 10, QSize(), Qt::KeepAspectRatio, &verdict).isNull(), true);
    EXPECT_EQ(verdict, Verdict::Empty);
}

// A few kilobytes within the pixel limits can still claim a decode of hundreds of megabytes: a progressive
// JPEG keeps the coefficients of its whole claimed size, a PNG is decoded whole before it is scaled. Such a
// picture is refused from its header, a JPEG that fits when decoded smaller comes smaller, and a caller's
// own limits (a map plan's) hold instead of the general ones.
TEST(OutsidePictureTest, NoDecodeTakesMoreMemoryThanItsLimit)
{
    const QByteArray progressive8k = LyingJpeg(7680, 4320, true);
    ASSERT_FALSE(progressive8k.isEmpty());
    ASSERT_LT(progressive8k.size(), 3000) << "a few kilobytes";
    OutsidePicture::Limits plan;
    plan.maxPixels = 40000000;
    plan.maxDecodeBytes = 256 * 1024 * 1024;
    OutsidePicture::Limits tight;
    tight.maxDecodeBytes = 8 * 1024 * 1024;
    const struct
    {
        const char* what;
        QByteArray bytes;
        QSize box;
        OutsidePicture::Limits limits;
        Verdict verdict;
    } cases[] = {
        {"progressive 8K: 200 MB of coefficients", progressive8k, QSize(160, 90), {}, Verdict::TooLarge},
        {"progressive 4K", LyingJpeg(3840, 2160, true), QSize(160, 90), {}, Verdict::Ok},
        {"PNG decoded whole at 8K", PngOfClaimedSize(7680, 4320), QSize(160, 90), {}, Verdict::TooLarge},
        {"progressive 4K within a tighter limit", LyingJpeg(3840, 2160, true), QSize(160, 90), tight,
         Verdict::TooLarge},
        {"6000 x 6000 within a plan's 40 million pixels", LyingJpeg(6000, 6000), QSize(400, 400), plan,
         Verdict::Ok},
        {"... beyond the general limit", LyingJpeg(6000, 6000), QSize(400, 400), {}, Verdict::TooLarge},
    };
    for (const auto& c : cases) {
        Verdict verdict = Verdict::Empty;
        const QImage image = OutsidePicture::Decode(c.bytes, c.box, Qt::KeepAspectRatio, &verdict, c.limits);
        EXPECT_EQ(Name(verdict), std::string(Name(c.verdict))) << c.what;
        EXPECT_EQ(OutsidePicture::Inspect(c.bytes, c.limits).verdict, c.verdict) << c.what;
        EXPECT_EQ(image.isNull(), c.verdict != Verdict::Ok) << c.what;
    }

    // an 8K JPEG asked for at its own size would take 132 MB: it comes as large as the limit lets it
    const QByteArray baseline8k = LyingJpeg(7680, 4320);
    const QImage whole = OutsidePicture::Decode(baseline8k);
    ASSERT_FALSE(whole.isNull());
    EXPECT_LT(whole.width(), 7680);
    EXPECT_NEAR(double(whole.width()) / whole.height(), 16.0 / 9.0, 0.01);
    EXPECT_LE(OutsidePicture::DecodeBytes(baseline8k, whole.size()), OutsidePicture::kMaxDecodeBytes);
    EXPECT_GT(OutsidePicture::DecodeBytes(baseline8k, QSize(7680, 4320)), OutsidePicture::kMaxDecodeBytes);
    EXPECT_GT(whole.width(), 7680 / 4) << "no smaller than it must be";
}

// A few kilobytes of scans that each pass over every block again hold a decoder for seconds to minutes:
// more scans, or more passes, than a decode may take refuse the picture from its markers, before any decode;
// the progressive pictures an encoder writes are decoded as before.
TEST(OutsidePictureTest, AJpegOfMoreScanWorkThanADecodeMayTakeIsRefusedBeforeDecoding)
{
    const QByteArray progressive = ManyScanJpeg(1024, 768, 0);
    ASSERT_FALSE(progressive.isEmpty());
    const struct
    {
        const char* what;
        QByteArray bytes;
        Verdict verdict;
    } cases[] = {
        {"as the encoder wrote it", progressive, Verdict::Ok},
        {"a few scans again", ManyScanJpeg(1024, 768, 4), Verdict::Ok},
        {"passes beyond the limit", ManyScanJpeg(1024, 768, OutsidePicture::kMaxScanPasses + 2),
         Verdict::TooCostly},
        {"thousands of scans", ManyScanJpeg(1024, 768, 3000), Verdict::TooCostly},
        {"many scans of a small picture", ManyScanJpeg(64, 64, OutsidePicture::kMaxJpegScans + 1),
         Verdict::TooCostly},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(Name(OutsidePicture::Inspect(c.bytes).verdict), std::string(Name(c.verdict))) << c.what;
        QElapsedTimer clock;
        clock.start();
        Verdict verdict = Verdict::Empty;
        const QImage image = OutsidePicture::Decode(c.bytes, QSize(320, 240), Qt::KeepAspectRatio, &verdict);
        EXPECT_EQ(Name(verdict), std::string(Name(c.verdict))) << c.what;
        EXPECT_EQ(image.isNull(), c.verdict != Verdict::Ok) << c.what;
        if (c.verdict != Verdict::Ok)
            EXPECT_LT(clock.elapsed(), 1000) << c.what << ": refused from its markers, nothing decoded";
    }
}

namespace {
// The offset of the first marker of the JPEG that match answers true for (walked as an encoder writes
// them), or -1.
int FirstMarker(const QByteArray& jpeg, const std::function<bool(int marker)>& match)
{
    const auto byte = [&jpeg](int at) { return at < jpeg.size() ? static_cast<uchar>(jpeg.at(at)) : 0; };
    int at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        if (match(marker))
            return at;
        if (marker == 0xDA || marker == 0xD9)
            return -1;
        at += 2 + ((byte(at + 2) << 8) | byte(at + 3));
    }
    return -1;
}

bool IsFrame(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The bytes with stray ones put before the first marker match finds (empty when there is none).
QByteArray StrayBefore(const QByteArray& jpeg, const std::function<bool(int marker)>& match,
                       const QByteArray& stray)
{
    const int at = FirstMarker(jpeg, match);
    return at < 0 ? QByteArray() : QByteArray(jpeg).insert(at, stray);
}

// A progressive picture whose frame claims width x height in four components of full resolution (CMYK, as
// Adobe's encoders write it): 8 bytes of coefficients a pixel. Empty when the encoder wrote no frame.
QByteArray FourComponentJpeg(int width, int height)
{
    QByteArray jpeg = LyingJpeg(width, height, true);
    const int at = FirstMarker(jpeg, IsFrame);
    if (at < 0 || static_cast<uchar>(jpeg.at(at + 9)) != 3)
        return QByteArray();
    for (int i = 0; i < 3; ++i)
        jpeg[at + 11 + 3 * i] = char(0x11);
    jpeg.insert(at + 10 + 9, QByteArray("\x04\x11\x00", 3));
    const int length = ((static_cast<uchar>(jpeg.at(at + 2)) << 8) | static_cast<uchar>(jpeg.at(at + 3))) + 3;
    jpeg[at + 2] = char(length >> 8);
    jpeg[at + 3] = char(length & 0xFF);
    jpeg[at + 9] = char(4);
    return jpeg;
}
} // namespace

// The decoder skips bytes before a marker that belong to none (with a warning) and reads the marker after
// them: such bytes hide neither a picture's scans nor its frame from the checks made before the decode.
TEST(OutsidePictureTest, StrayBytesBeforeAMarkerHideNeitherItsScansNorItsFrame)
{
    const auto scan = [](int marker) { return marker == 0xDA; };
    const QByteArray manyScans = ManyScanJpeg(1024, 768, 3000);
    const QByteArray cmyk = FourComponentJpeg(3000, 3000);
    const QByteArray good = ManyScanJpeg(640, 480, 0);
    ASSERT_FALSE(manyScans.isEmpty());
    ASSERT_FALSE(cmyk.isEmpty());
    ASSERT_FALSE(good.isEmpty());
    const struct
    {
        const char* what;
        QByteArray bytes;
        Verdict verdict;
    } cases[] = {
        {"thousands of scans, one 0x00 before the first", StrayBefore(manyScans, scan, QByteArray(1, '\0')),
         Verdict::TooCostly},
        {"... three stray bytes before it", StrayBefore(manyScans, scan, QByteArray("\x12\x34\x56", 3)),
         Verdict::TooCostly},
        {"... a stuffed 0xFF 0x00 before it", StrayBefore(manyScans, scan, QByteArray("\xFF\x00", 2)),
         Verdict::TooCostly},
        {"CMYK beyond the memory of a decode", cmyk, Verdict::TooLarge},
        {"... one 0x00 before its frame", StrayBefore(cmyk, IsFrame, QByteArray(1, '\0')), Verdict::TooLarge},
        {"... three stray bytes before its frame", StrayBefore(cmyk, IsFrame, QByteArray("\x01\x02\x03", 3)),
         Verdict::TooLarge},
        {"a good picture with a stray byte is decoded", StrayBefore(good, scan, QByteArray(1, '\0')),
         Verdict::Ok},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        EXPECT_EQ(Name(OutsidePicture::Inspect(c.bytes).verdict), std::string(Name(c.verdict))) << c.what;
        QElapsedTimer clock;
        clock.start();
        Verdict verdict = Verdict::Empty;
        const QImage image = OutsidePicture::Decode(c.bytes, QSize(320, 240), Qt::KeepAspectRatio, &verdict);
        EXPECT_EQ(Name(verdict), std::string(Name(c.verdict))) << c.what;
        EXPECT_EQ(image.isNull(), c.verdict != Verdict::Ok) << c.what;
        if (c.verdict != Verdict::Ok)
            EXPECT_LT(clock.elapsed(), 1000) << c.what << ": refused from its markers, nothing decoded";
    }
}

// A decode ends once it runs past its time or its asker no longer wants it: it stops at its next read of
// the bytes, and the picture it would have made is not answered.
TEST(OutsidePictureTest, ADecodeStopsPastItsTimeAndWhenCancelled)
{
    const QByteArray picture = ManyScanJpeg(1600, 1200, 0, true);
    ASSERT_GT(picture.size(), 64 * 1024) << "read in many parts";
    Verdict verdict = Verdict::Empty;
    OutsidePicture::Limits noTime;
    noTime.maxDecodeMs = 0;
    EXPECT_TRUE(OutsidePicture::Decode(picture, QSize(), Qt::KeepAspectRatio, &verdict, noTime).isNull());
    EXPECT_EQ(Name(verdict), std::string(Name(Verdict::TooCostly)));

    // the asker goes after the decoder read the header and the first data
    int reads = 0;
    {
        const OutsidePicture::ScopedCancel cancel([&reads] { return ++reads > 4; });
        EXPECT_TRUE(OutsidePicture::Decode(picture, QSize(), Qt::KeepAspectRatio, &verdict).isNull());
    }
    EXPECT_EQ(Name(verdict), std::string(Name(Verdict::Cancelled)));
    EXPECT_EQ(reads, 5) << "no read after the one that found it cancelled";
    // outside the scope nothing cancels
    const QImage whole = OutsidePicture::Decode(picture, QSize(), Qt::KeepAspectRatio, &verdict);
    EXPECT_EQ(Name(verdict), std::string(Name(Verdict::Ok)));
    EXPECT_EQ(whole.size(), QSize(1600, 1200));
}

TEST(OutsidePictureTest, OnlyRegularFilesAreReadAndNoFurtherThanTheirLimit)
{
    TempDataDir dir;
    const QByteArray jpeg = Picture(64, 48, "JPEG");
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(QStringLiteral("face.jpg"), jpeg));
    ASSERT_TRUE(write(QStringLiteral("lying.jpg"), LyingJpeg(22000, 22000)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.jpg"))));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("face.jpg")), dir.filePath(QStringLiteral("link.jpg"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.jpg"))).constData(), 0600), 0);
    const struct
    {
        const char* name;
        qint64 maxBytes;
        Verdict verdict;
    } cases[] = {
        {"face.jpg", OutsidePicture::kMaxFileBytes, Verdict::Ok},
        {"link.jpg", OutsidePicture::kMaxFileBytes, Verdict::Ok},
        {"face.jpg", 100, Verdict::NotAFile},
        {"lying.jpg", OutsidePicture::kMaxFileBytes, Verdict::TooLarge},
        {"zero.jpg", OutsidePicture::kMaxFileBytes, Verdict::NotAFile},
        {"fifo.jpg", OutsidePicture::kMaxFileBytes, Verdict::NotAFile},
        {"missing.jpg", OutsidePicture::kMaxFileBytes, Verdict::NotAFile},
        {".", OutsidePicture::kMaxFileBytes, Verdict::NotAFile},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        Verdict verdict = Verdict::Empty;
        QByteArray bytes;
        const QImage image = OutsidePicture::DecodeFile(dir.filePath(QString::fromLatin1(c.name)),
                                                        QSize(32, 32), c.maxBytes, &verdict, &bytes);
        EXPECT_EQ(Name(verdict), std::string(Name(c.verdict))) << c.name;
        EXPECT_EQ(image.isNull(), c.verdict != Verdict::Ok) << c.name;
        EXPECT_EQ(bytes.isEmpty(), c.verdict == Verdict::NotAFile) << c.name;
        EXPECT_LT(clock.elapsed(), 2000) << c.name << ": nothing waits on a FIFO or reads a device";
        if (c.verdict == Verdict::Ok) {
            EXPECT_EQ(bytes, jpeg) << c.name;
            EXPECT_EQ(image.size(), QSize(32, 24)) << c.name;
        }
    }
}
