/*
 * Tests zip packing and unpacking on two levels: in memory, where the bytes from ZipWriter::Finish
 * go straight into a ZipReader, and on disk, where the DAVIrovude functions move files and folders
 * through the same two classes. The disk tests work below a temporary directory. Archives with
 * harmful names or links come from CraftZip, which takes entry names and modes as given, and a
 * refused archive must leave no file behind.
 */
#include "Plimsa/ZipArchive.h"

#include "support/CraftZip.h"

#include "Plimsa/DAVIrovude.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ZipArchiveTest, WrittenFilesReadBackWithTheirSizes)
{
    ZipWriter writer;
    ASSERT_TRUE(writer.AddFile(QStringLiteral("options.json"), QByteArray("{\"a\":1}")));
    ASSERT_TRUE(writer.AddFile(QStringLiteral("empty.ini"), QByteArray()));
    // Identical bytes compress far below a tenth of their size, and the known length serves as the
    // exact ceiling further down.
    const QByteArray big(300000, 'b');
    ASSERT_TRUE(writer.AddFile(QStringLiteral("big.ini"), big));
    const QByteArray archive = writer.Finish();
    ASSERT_FALSE(archive.isEmpty()) << writer.Error().toStdString();
    EXPECT_LT(archive.size(), big.size() / 10); // compressed

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.IsOpen());
    const QList<ZipEntry> entries = reader.Entries();
    // Entries keep the order of the AddFile calls, so index 0 is options.json, 1 is empty.ini and
    // 2 is big.ini in the reads below.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("options.json"));
    EXPECT_EQ(entries.at(2).size, big.size());
    for (const ZipEntry& entry : entries)
        EXPECT_FALSE(entry.isDir || entry.isLink || entry.isOther);
    QByteArray out;
    // The second argument is the largest unpacked size accepted; this entry has 7 bytes.
    ASSERT_TRUE(reader.Read(0, 100, out));
    EXPECT_EQ(out, QByteArray("{\"a\":1}"));
    // An empty file is read successfully into an empty array, so success has to be told from the
    // return value and not from the output.
    ASSERT_TRUE(reader.Read(1, 100, out));
    EXPECT_TRUE(out.isEmpty());
    // Beyond the ceiling nothing is unpacked.
    EXPECT_FALSE(reader.Read(2, big.size() - 1, out));
    EXPECT_TRUE(out.isEmpty());
    // The ceiling is inclusive: 300000 bytes pass at 300000 and are refused at 299999.
    ASSERT_TRUE(reader.Read(2, big.size(), out));
    EXPECT_EQ(out, big);
    // With three entries the valid indexes are 0 to 2; both neighbours of that range are refused.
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
    // A zip reader starts from the end record, which takes at least 22 bytes at the end of the
    // data. Cutting 10 bytes leaves it incomplete, although the file data in front is untouched.
    EXPECT_FALSE(ZipReader(archive.left(archive.size() - 10)).IsOpen());
    QByteArray out;
    // The empty archive opens, yet it has no entry 0 to read.
    EXPECT_FALSE(ZipReader(QByteArray()).Read(0, 10, out));
}

namespace {
// Creates the parent folders first, because QFile does not create them. A short write counts as a
// failure.
bool WriteText(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The marker text keeps a file that cannot be opened apart from one that is empty when contents
// are compared.
QByteArray ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(ZipFiles, AFolderGoesInUnderItsPrefixAndComesOutWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(WriteText(program + QStringLiteral("/config.ini"), "[Cloud]\n"));
    ASSERT_TRUE(WriteText(program + QStringLiteral("/JXEServer/events.db"), "events"));
    ASSERT_TRUE(WriteText(program + QStringLiteral("/JXEServer/sub/deep.ini"), "deep"));
    ASSERT_TRUE(WriteText(program + QStringLiteral("/JXEServer/picture/1.jpg"), "jpeg"));
    // This file lies outside the program folder, and the link made next points to it. Its text
    // would reach the archive only if the link were followed.
    ASSERT_TRUE(WriteText(dir.filePath(QStringLiteral("secret")), "not for the archive"));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("secret")), program + QStringLiteral("/JXEServer/l.ini")));

    ZipWriter writer;
    // Without a name of its own the entry is stored under the bare file name, config.ini, not
    // under the full path.
    EXPECT_EQ(DAVIrovude::AddFileToZip(writer, program + QStringLiteral("/config.ini")), DAVIrovude::ZipOk);
    // The result is the number of files added: events.db and sub/deep.ini count, picture/1.jpg is
    // skipped by its folder name and l.ini because it is a link.
    EXPECT_EQ(DAVIrovude::AddDirectoryToZip(writer, program + QStringLiteral("/JXEServer"),
                                            QStringLiteral("JXEServer/"), {QStringLiteral("picture")}),
              2)
        << "the skipped folder and the link stay out";
    // A link that is passed over inside a folder is an error when it is named directly.
    EXPECT_EQ(DAVIrovude::AddFileToZip(writer, program + QStringLiteral("/JXEServer/l.ini")),
              DAVIrovude::ZipErrRead);
    EXPECT_EQ(DAVIrovude::AddFileToZip(writer, program + QStringLiteral("/none.ini")),
              DAVIrovude::ZipErrRead);
    // The file holds 8 bytes, so a limit of 3 refuses it.
    EXPECT_EQ(DAVIrovude::AddFileToZip(writer, program + QStringLiteral("/config.ini"), QString(), 3),
              DAVIrovude::ZipErrRead)
        << "beyond its limit";
    EXPECT_EQ(DAVIrovude::AddDirectoryToZip(writer, program + QStringLiteral("/none"), QString(), {}),
              DAVIrovude::ZipErrRead);
    // The refused additions above must not spoil the writer: the archive still finishes and lists
    // just the three good files.
    const QByteArray archive = writer.Finish();
    ASSERT_FALSE(archive.isEmpty());
    QStringList names;
    for (const ZipEntry& entry : ZipReader(archive).Entries())
        names << entry.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("config.ini"), QStringLiteral("JXEServer/events.db"),
                                  QStringLiteral("JXEServer/sub/deep.ini")}));

    const QString file = dir.filePath(QStringLiteral("back.zip"));
    ASSERT_TRUE(WriteText(file, archive));
    const QString target = dir.filePath(QStringLiteral("TempBak"));
    ASSERT_EQ(DAVIrovude::ExtractZip(file, target), DAVIrovude::ZipOk);
    EXPECT_EQ(ReadText(target + QStringLiteral("/config.ini")), QByteArray("[Cloud]\n"));
    EXPECT_EQ(ReadText(target + QStringLiteral("/JXEServer/sub/deep.ini")), QByteArray("deep"));
    // The extraction creates the target itself, and neither group nor others may read it.
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(DAVIrovude::ExtractZip(dir.filePath(QStringLiteral("none.zip")), target),
              DAVIrovude::ZipErrRead);
}

TEST(ZipFiles, AnArchiveThatWouldWriteOutsideItsTargetWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray small("x");
    // Each row gives the entries of one archive and the code expected. The last row puts a good
    // entry first, which shows that the names are checked before the first write: good.ini must
    // not appear either.
    const struct
    {
        const char* what;
        std::vector<ZipCraftEntry> entries;
        int expected;
    } cases[] = {
        {"parent folder", {{QStringLiteral("../escaped.ini"), small}}, DAVIrovude::ZipErrEntry},
        {"nested parent", {{QStringLiteral("a/../../escaped.ini"), small}}, DAVIrovude::ZipErrEntry},
        {"absolute path", {{QStringLiteral("/tmp/escaped.ini"), small}}, DAVIrovude::ZipErrEntry},
        {"backslash", {{QStringLiteral("..\\escaped.ini"), small}}, DAVIrovude::ZipErrEntry},
        {"symbolic link",
         {{QStringLiteral("a.ini"), QByteArray("/etc/passwd"), S_IFLNK | 0777}},
         DAVIrovude::ZipErrEntry},
        {"a good entry before a bad one",
         {{QStringLiteral("good.ini"), small}, {QStringLiteral("../escaped.ini"), small}},
         DAVIrovude::ZipErrEntry},
    };
    for (const auto& row : cases) {
        // Nothing creates this folder beforehand, so its mere existence would prove a write. Being
        // two levels deep, an entry such as ../escaped.ini or a/../../escaped.ini would end up at
        // out/escaped.ini, still inside the temporary directory, where the test looks for it.
        const QString target = dir.filePath(QStringLiteral("out/target"));
        const QByteArray archive = CraftZip(row.entries);
        const ZipReader reader(archive);
        EXPECT_EQ(DAVIrovude::ExtractZip(reader, target), row.expected) << row.what;
        EXPECT_FALSE(QFileInfo::exists(target)) << row.what;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/escaped.ini")))) << row.what;
    }
    // Beyond the limits, and a damaged archive.
    const QByteArray two = CraftZip(
        {{QStringLiteral("a.ini"), QByteArray(100, 'a')}, {QStringLiteral("b.ini"), QByteArray(100, 'b')}});
    // The two numbers limit one entry and the sum of the entries. Here 100 bytes exceed 99; in the
    // next call each entry fits into 100, but together 200 exceed 199.
    EXPECT_EQ(DAVIrovude::ExtractZip(ZipReader(two), dir.filePath(QStringLiteral("t1")), 99, 1000),
              DAVIrovude::ZipErrEntry);
    EXPECT_EQ(DAVIrovude::ExtractZip(ZipReader(two), dir.filePath(QStringLiteral("t1")), 100, 199),
              DAVIrovude::ZipErrEntry);
    // Data that is no zip at all gets the archive code, not the entry code of a refused name or
    // size.
    EXPECT_EQ(DAVIrovude::ExtractZip(ZipReader(QByteArray(500, 'z')), dir.filePath(QStringLiteral("t1"))),
              DAVIrovude::ZipErrArchive);
    // The three refused calls share this target, and none of them may have created it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("t1"))));

    // A link placed in the target beforehand is not written through.
    const QString target = dir.filePath(QStringLiteral("t2"));
    // This time the target exists. The entry name sub/x.ini is harmless in itself, so the refusal
    // can only come from looking at what is on the disk.
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), target + QStringLiteral("/sub")));
    EXPECT_EQ(DAVIrovude::ExtractZip(ZipReader(CraftZip({{QStringLiteral("sub/x.ini"), small}})), target),
              DAVIrovude::ZipErrEntry);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/x.ini"))));
}
