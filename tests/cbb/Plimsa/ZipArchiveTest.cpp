#include "Plimsa/ZipArchive.h"

#include <gtest/gtest.h>

TEST(ZipArchiveTest, WrittenFilesReadBackWithTheirSizes)
{
    ZipWriter writer;
    ASSERT_TRUE(writer.AddFile(QStringLiteral("options.json"), QByteArray("{\"a\":1}")));
    ASSERT_TRUE(writer.AddFile(QStringLiteral("empty.ini"), QByteArray()));
    const QByteArray big(300000, 'b');
    ASSERT_TRUE(writer.AddFile(QStringLiteral("big.ini"), big));
    const QByteArray archive = writer.Finish();
    ASSERT_FALSE(archive.isEmpty()) << writer.Error().toStdString();
    EXPECT_LT(archive.size(), big.size() / 10); // compressed

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.IsOpen());
    const QList<ZipEntry> entries = reader.Entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("options.json"));
    EXPECT_EQ(entries.at(2).size, big.size());
    for (const ZipEntry& entry : entries)
        EXPECT_FALSE(entry.isDir || entry.isLink || entry.isOther);
    QByteArray out;
    ASSERT_TRUE(reader.Read(0, 100, out));
    EXPECT_EQ(out, QByteArray("{\"a\":1}"));
    ASSERT_TRUE(reader.Read(1, 100, out));
    EXPECT_TRUE(out.isEmpty());
    // Beyond the ceiling nothing is unpacked.
    EXPECT_FALSE(reader.Read(2, big.size() - 1, out));
    EXPECT_TRUE(out.isEmpty());
    ASSERT_TRUE(reader.Read(2, big.size(), out));
    EXPECT_EQ(out, big);
    EXPECT_FALSE(reader.Read(3, 100, out));
    EXPECT_FALSE(reader.Read(-1, 100, out));
}

TEST(ZipArchiveTest, WhatIsNotAnArchiveDoesNotOpen)
{
    // Zero bytes is what the writer makes of an archive without files: it opens, holding nothing.
    EXPECT_TRUE(ZipReader(QByteArray()).Entries().isEmpty());
    EXPECT_FALSE(ZipReader(QByteArray(5000, 'x')).IsOpen());
    const QByteArray archive = [] {
        ZipWriter writer;
        writer.AddFile(QStringLiteral("a"), QByteArray("abc"));
        return writer.Finish();
    }();
    EXPECT_FALSE(ZipReader(archive.left(archive.size() - 10)).IsOpen());
    QByteArray out;
    EXPECT_FALSE(ZipReader(QByteArray()).Read(0, 10, out));
}
