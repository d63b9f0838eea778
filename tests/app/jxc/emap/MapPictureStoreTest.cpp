// Map pictures kept in the data folder: checked from their headers before decoding, copied under names of
// the store's own form, and read back only by such names.
#include "emap/MapPictureStore.h"

#include "support/PngBytes.h"
#include "support/TempDataDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {
using PngBytes::Png;

// WriteOnly empties an existing file first, so this also replaces a stored picture. The path is
// returned so that a call can stand as an argument. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
QString Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}
} // namespace

// Each test gets a fresh folder and store. Sources lie beside the store's "maps" folder, not in
// it, so a listing of "maps" shows only what an import put there.
class MapPictureStoreTest : public ::testing::Test
{
protected:
    QString Source(const char* name, const QByteArray& bytes) const
    {
        return Write(m_dir.filePath(QLatin1String(name)), bytes);
    }
    // Must stay declared before m_store: members are initialized in the order of declaration, and
    // the store's folder is built from this path.
    TempDataDir m_dir;
    MapPictureStore m_store{m_dir.filePath(QStringLiteral("maps"))};
};

TEST_F(MapPictureStoreTest, APictureIsCopiedUnderANewNameAndReadBack)
{
    const QString source = Source("plan.png", Png(320, 200));
    const MapPictureStore::Imported first = m_store.Import(source);
    ASSERT_EQ(first.result, MapPictureStore::Ok);
    EXPECT_EQ(first.size, QSize(320, 200));
    EXPECT_TRUE(MapPictureStore::IsStoredName(first.name)) << first.name.toStdString();
    const QString copy = m_dir.filePath(QStringLiteral("maps/") + first.name);
    // The mask leaves only the read bits of group and others, so the owner's bits play no part:
    // mode 0600 gives 0, mode 0640 would leave the group's bit and fail.
    EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // For a folder the execute bits count too, since they let a user reach a file in it by name.
    const QFile::Permissions others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(m_dir.filePath(QStringLiteral("maps"))) & others, QFile::Permissions());
    EXPECT_EQ(m_store.Load(first.name).size(), QSize(320, 200));
    // the same file twice: two pictures
    const MapPictureStore::Imported second = m_store.Import(source);
    // The name therefore cannot depend on the source's name or content alone, and removing one
    // map's picture leaves the other's in place.
    EXPECT_NE(second.name, first.name);
    EXPECT_TRUE(m_store.Remove(first.name));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(m_store.Load(first.name).isNull());
}

// A folder an earlier version made readable for everyone is closed at the next import.
TEST_F(MapPictureStoreTest, AnOpenMapFolderIsMadePrivate)
{
    const QString folder = m_dir.filePath(QStringLiteral("maps"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Mode 0755 is set explicitly because what mkpath creates depends on the umask of the run.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    ASSERT_EQ(m_store.Import(Source("plan.png", Png(40, 30))).result, MapPictureStore::Ok);
    EXPECT_EQ(QFile::permissions(folder) &
                  (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(MapPictureStoreTest, HugeDamagedOversizedAndForeignFilesAreRefusedWithoutDecoding)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        MapPictureStore::Result result;
    };
    // A PNG's signature and header chunk take its first 33 bytes, so the cut at 60 leaves the 800
    // x 600 size readable while the picture data behind it is lost.
    QByteArray damaged = Png(800, 600);
    damaged.truncate(60);
    damaged.append(QByteArray(300, 'x'));
    // The three oversized cases pass different limits: 20000 x 20000 breaks both, 16385 x 10 is
    // only 163,850 pixels and fails by its side, and 8000 x 6000 has sides within bounds but 48
    // million pixels.
    const Case cases[] = {
        {"huge.png", Png(16, 16, 20000, 20000), MapPictureStore::TooManyPixels},
        {"wide.png", Png(16, 16, 16385, 10), MapPictureStore::TooManyPixels},
        {"many.png", Png(16, 16, 8000, 6000), MapPictureStore::TooManyPixels},
        {"damaged.png", damaged, MapPictureStore::NotAPicture},
        {"text.png", QByteArray("not a picture at all"), MapPictureStore::NotAPicture},
        {"empty.png", QByteArray(), MapPictureStore::NotAPicture},
    };
    for (const Case& c : cases) {
        const QString source = Source(c.name, c.bytes);
        EXPECT_EQ(m_store.Import(source).result, c.result) << c.name;
    }
    // one byte over 50 MiB is refused by its size alone
    QFile big(m_dir.filePath(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The file begins as a real PNG, so its length is what decides; resize then extends it without
    // the test writing 50 MiB.
    big.write(Png(16, 16));
    ASSERT_TRUE(big.resize(MapPictureStore::kMaxFileBytes + 1));
    // Closed before the check, so that everything written is in the file when Check looks at it by
    // name.
    big.close();
    EXPECT_EQ(MapPictureStore::Check(big.fileName()), MapPictureStore::TooLarge);
    // A refused import must leave nothing behind, not even a partial copy.
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("maps"))).entryList(QDir::Files).size(), 0);
}

TEST_F(MapPictureStoreTest, OnlyNamesOfTheStoresOwnFormAreRead)
{
    const MapPictureStore::Imported stored = m_store.Import(Source("plan.png", Png(40, 30)));
    ASSERT_EQ(stored.result, MapPictureStore::Ok);
    // A readable picture is put outside the store, so a null image below comes from the refused
    // name and not from a missing or damaged file.
    Source("outside.png", Png(40, 30));
    // The names try a step to the parent folder, an absolute path, the same step behind a "map-"
    // prefix, a source's plain name, a "map-" name that is not of the full form, and no name.
    for (const QString& name :
         {QStringLiteral("../outside.png"), m_dir.filePath(QStringLiteral("outside.png")),
          QStringLiteral("map-../../outside.png"), QStringLiteral("plan.png"), QStringLiteral("map-0123.png"),
          QString()}) {
        EXPECT_TRUE(m_store.Load(name).isNull()) << name.toStdString();
        EXPECT_FALSE(m_store.Remove(name)) << name.toStdString();
    }
    // Remove returning false is not enough: the file the names pointed at must still be there.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("outside.png"))));
    // a stored picture replaced by a huge one is refused when read
    Write(m_dir.filePath(QStringLiteral("maps/") + stored.name), Png(16, 16, 20000, 20000));
    // The name is still valid here, so Load has to check the content again instead of relying on
    // the check made at import.
    EXPECT_TRUE(m_store.Load(stored.name).isNull());
}

// A plan of 6000 x 6000 is beyond a camera picture's pixels but within a map's own 40 million: taken, and
// kept at the kept size.
TEST_F(MapPictureStoreTest, APlanWithinTheMapsOwnLimitIsTaken)
{
    // 6000 x 6000 is 36 million pixels.
    const MapPictureStore::Imported stored = m_store.Import(Source("plan.jpg", LyingJpeg(6000, 6000)));
    ASSERT_EQ(stored.result, MapPictureStore::Ok);
    EXPECT_EQ(stored.size, QSize(MapPictureStore::kPlanSide, MapPictureStore::kPlanSide));
    EXPECT_EQ(m_store.Load(stored.name).size(), stored.size);
}

// A plan larger than the kept size is stored scaled down, aspect ratio kept, and reads back at that size;
// a smaller one is kept as it is.
TEST_F(MapPictureStoreTest, ALargePlanIsKeptScaledDown)
{
    QImage plan(8000, 1200, QImage::Format_RGB32);
    plan.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(plan.save(&buffer, "JPG"));
    const MapPictureStore::Imported stored = m_store.Import(Source("plan.jpg", jpeg));
    ASSERT_EQ(stored.result, MapPictureStore::Ok);
    // The height is 1200 / 8000 = 0.15 of the kept side, as a whole number, so 614 has to change
    // along with kPlanSide.
    EXPECT_EQ(stored.size, QSize(MapPictureStore::kPlanSide, 614));
    const QImage back = m_store.Load(stored.name);
    EXPECT_EQ(back.size(), stored.size);
    const QColor middle(back.pixel(back.width() / 2, back.height() / 2));
    // JPEG is lossy and the plan was scaled, so the blue is compared with a margin and not with
    // 255.
    EXPECT_GT(middle.blue(), 200);
    EXPECT_TRUE(stored.name.endsWith(QLatin1String(".jpg")));

    const MapPictureStore::Imported small = m_store.Import(Source("small.png", Png(320, 200)));
    ASSERT_EQ(small.result, MapPictureStore::Ok);
    EXPECT_EQ(small.size, QSize(320, 200));
    EXPECT_EQ(m_store.Load(small.name).size(), QSize(320, 200));
}

// The largest plans the import takes (40 million pixels, square and long), opaque and with transparency:
// what is kept reads back, at the kept size, with its transparency.
TEST_F(MapPictureStoreTest, TheLargestPlansAreKeptInAFormLoadReads)
{
    // 6324 squared is 39,992,976; 6325 squared would be 40,005,625 and over the limit.
    const int square = 6324; // 6324 x 6324 is just within kMaxPixels
    const int longSide = MapPictureStore::kMaxSide;
    // The division rounds down, so longSide times shortSide cannot exceed kMaxPixels.
    const int shortSide = int(MapPictureStore::kMaxPixels / longSide);
    const struct
    {
        const char* name;
        QSize size;
        QImage::Format format;
        const char* writeAs;
    } cases[] = {
        {"square-alpha.png", {square, square}, QImage::Format_ARGB32, "PNG"},
        {"square-opaque.png", {square, square}, QImage::Format_RGB32, "PNG"},
        {"long-alpha.png", {longSide, shortSide}, QImage::Format_ARGB32, "PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(qint64(c.size.width()) * c.size.height(), MapPictureStore::kMaxPixels);
        // The block below frees the plan before the import decodes its own: at 4 bytes a pixel the
        // square one takes about 160 MB.
        QByteArray bytes;
        {
            // a plan: rooms drawn on a clear (or white) ground
            QImage plan(c.size, c.format);
            // RGB32 has no transparency, so the opaque plan gets a white ground instead.
            plan.fill(c.format == QImage::Format_ARGB32 ? Qt::transparent : Qt::white);
            for (int x = 0; x < plan.width(); x += 250)
                plan.setPixel(x, plan.height() / 2, qRgb(200, 30, 30));
            // A block from 100 to 299 both ways has its middle near (200, 200), the point sampled
            // after the import. It is wide enough that the sample stays inside it once scaled
            // down.
            for (int y = 100; y < 300 && y < plan.height(); ++y)
                for (int x = 100; x < 300; ++x)
                    plan.setPixel(x, y, qRgb(20, 20, 200));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(plan.save(&buffer, c.writeAs));
        }
        const MapPictureStore::Imported stored = m_store.Import(Source(c.name, bytes));
        ASSERT_EQ(stored.result, MapPictureStore::Ok);
        // The expected size comes from Qt's own aspect-ratio scaling, so it follows kPlanSide and
        // needs no fixed numbers.
        const QSize kept =
            c.size.scaled(MapPictureStore::kPlanSide, MapPictureStore::kPlanSide, Qt::KeepAspectRatio);
        EXPECT_EQ(stored.size, kept);
        // The kept copy is encoded anew, so it is held to the same byte limit as a source.
        EXPECT_LE(QFileInfo(m_dir.filePath(QStringLiteral("maps/") + stored.name)).size(),
                  MapPictureStore::kMaxFileBytes);
        const QImage back = m_store.Load(stored.name);
        ASSERT_EQ(back.size(), kept) << "what the import kept, the map opens";
        if (c.format == QImage::Format_ARGB32) {
            EXPECT_TRUE(back.hasAlphaChannel());
            // The top right corner lies outside the block and the row of dots, so it shows the
            // untouched ground.
            EXPECT_EQ(qAlpha(back.pixel(back.width() - 1, 0)), 0) << "the clear ground stays clear";
        }
        // Maps the source point (200, 200) to the kept size. Multiplying before dividing matters,
        // as kept.width() / c.size.width() would be 0 in whole numbers. The limit of 150 leaves
        // room for the drawn blue of 200 to change in scaling and encoding.
        EXPECT_GT(
            qBlue(back.pixel(200 * kept.width() / c.size.width(), 200 * kept.height() / c.size.height())),
            150);
        EXPECT_TRUE(m_store.Remove(stored.name));
    }
}
