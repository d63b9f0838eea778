// The configuration back-up: its format, an export and import round trip through the data folder, and
// hostile or damaged back-ups refused before anything is written.
#include "base/PendingConfig.h"
#include "settings/backup/ConfigBackup.h"

#include "support/CraftZip.h"
#include "support/TempDataDir.h"

#include "JXBase/JXCrypto.h"
#include "Plimsa/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
namespace B = ConfigBackup;

// The ASSERT only leaves this helper: a file that can't be opened marks the test as failed, but
// the caller goes on. WriteOnly cuts an existing file to nothing first, so a path can be used
// again with shorter content. The data is flushed when the QFile goes out of scope, so it can be
// read as soon as the call returns.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that is missing or can't be opened gives the same empty array as an empty one, so only a
// comparison with non-empty content also proves that the file is there.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The back-ups lie in m_files, apart from the data folder in m_data, so writing one never changes
// the folder that is exported from or checked for staged files. Both folders are new for each
// test.
class ConfigBackupTest : public ::testing::Test
{
protected:
    QStringList Allowed() const { return PendingConfig::AllowedNames(); }
    QString Data(const QString& name) const { return m_data.filePath(name); }
    // A sealed back-up of the archive, as a file.
    QString SealToFile(const QByteArray& archive)
    {
        // This function returns a value, so it can't use ASSERT; after a failed Seal it still
        // writes the file and the test goes on with whatever the array holds.
        QByteArray backup;
        EXPECT_EQ(B::Seal(archive, backup), B::Ok);
        // The name is the same for each call, so a second sealed archive replaces the first, and a
        // path returned earlier then leads to the newer content.
        const QString path = m_files.filePath(QStringLiteral("in.bak"));
        WriteFile(path, backup);
        return path;
    }
    bool NothingStaged() const
    {
        // Both stages must be absent: the folder that Stage fills and the one that Commit puts in
        // its place for the next start.
        return !QFileInfo::exists(Data(QLatin1String(B::kStagingFolder))) &&
               !QFileInfo::exists(Data(QLatin1String(B::kPendingFolder)));
    }

    TempDataDir m_data;
    QTemporaryDir m_files;
};
} // namespace

// The exported file is taken apart by hand with the crypto and zip functions, not with Stage, so a
// mistake made alike in writing and reading would still show here.
TEST_F(ConfigBackupTest, ExportWritesHeaderDigestAndCipherOfTheArchive)
{
    WriteFile(Data("options.json"), "{\"video\":{\"snapshotCount\":7}}");
    WriteFile(Data("client.ini"), "[Login]\nuser=admin\n");
    // This file lies in the same folder but is not an allowed name, so it must be missing from the
    // list of names compared below.
    WriteFile(Data("vms.db"), "not part of a back-up");
    const QString path = m_files.filePath(QStringLiteral("Config_20240101120000.bak"));
    ASSERT_EQ(B::Export(m_data.path(), Allowed(), path), B::Ok);
    // The mask leaves only the group and other bits named here: a file of mode 0600 gives 0, while
    // 0640 would leave ReadGroup set and fail.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);

    const QByteArray backup = ReadFile(path);
    // The size must be beyond the header before the subtraction below, whose result becomes the
    // unsigned length of the cipher text; a negative one would turn into a huge length.
    ASSERT_GT(backup.size(), B::kHeaderSize);
    std::vector<uint8_t> plain;
    const auto* header = reinterpret_cast<const uint8_t*>(backup.constData());
    // The key and the vector are both read from the header itself, so the file can be decrypted
    // without anything kept elsewhere.
    ASSERT_NE(JXAES256CBCDecrypt(header + B::kHeaderSize, size_t(backup.size() - B::kHeaderSize), plain,
                                 header + B::kKeyOffset, header + B::kVectorOffset),
              nullptr);
    uint8_t digest[32];
    ASSERT_EQ(JXSHA256(plain.data(), plain.size(), digest), 0);
    // The key bytes are the SHA-256 of the plain archive, so the same field serves as the key and,
    // after decryption, as the check of the content.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 32), backup.mid(B::kKeyOffset, B::kKeySize));

    const QByteArray archive(reinterpret_cast<const char*>(plain.data()), int(plain.size()));
    const ZipReader reader(archive);
    ASSERT_TRUE(reader.IsOpen());
    QStringList names;
    for (const ZipEntry& entry : reader.Entries())
        names << entry.name;
    // Sorted, because the order of the entries in the archive is no part of what is promised.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("client.ini"), QStringLiteral("options.json")}));

    // Nothing to export is a failure, and a failed export leaves no file behind.
    TempDataDir empty;
    const QString none = m_files.filePath(QStringLiteral("none.bak"));
    EXPECT_EQ(B::Export(empty.path(), Allowed(), none), B::ErrNothing);
    EXPECT_FALSE(QFileInfo::exists(none));
}

// Walks through the whole life of an import: Stage unpacks into the staging folder, Commit turns
// that into the pending folder, and PendingConfig::Apply moves the files into use. Each step is
// checked before the next, so a failure names the step.
TEST_F(ConfigBackupTest, ImportStagesTheFilesAndCommitMakesThemPending)
{
    WriteFile(Data("options.json"), "{\"common\":{\"restoreLast\":true}}");
    WriteFile(Data("settings.ini"), "[skin]\nres=default\n");
    const QString path = m_files.filePath(QStringLiteral("round.bak"));
    ASSERT_EQ(B::Export(m_data.path(), Allowed(), path), B::Ok);
    // The live file is changed after the export, so the old text found further down can only have
    // come out of the back-up.
    WriteFile(Data("options.json"), "{}");

    QStringList staged;
    ASSERT_EQ(B::Stage(path, m_data.path(), Allowed(), &staged), B::Ok);
    staged.sort();
    EXPECT_EQ(staged, (QStringList{QStringLiteral("options.json"), QStringLiteral("settings.ini")}));
    const QString staging = Data(QLatin1String(B::kStagingFolder));
    // The staged copy has the exported text, while the pending folder must not exist yet: a start
    // that came between Stage and Commit would find nothing to take.
    EXPECT_EQ(ReadFile(staging + "/options.json"), QByteArray("{\"common\":{\"restoreLast\":true}}"));
    EXPECT_FALSE(QFileInfo::exists(Data(QLatin1String(B::kPendingFolder))));

    ASSERT_EQ(B::Commit(m_data.path()), B::Ok);
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_EQ(ReadFile(Data("TempBak/settings.ini")), QByteArray("[skin]\nres=default\n"));
    // The next start takes them.
    EXPECT_EQ(PendingConfig::Apply(m_data.path()), 2);
    EXPECT_EQ(ReadFile(Data("options.json")), QByteArray("{\"common\":{\"restoreLast\":true}}"));

    // Discarding a staged import leaves nothing.
    ASSERT_EQ(B::Stage(path, m_data.path(), Allowed(), nullptr), B::Ok);
    // The check after this also covers the pending folder, so it needs Apply to have removed the
    // one it took its two files from.
    B::Discard(m_data.path());
    EXPECT_TRUE(NothingStaged());
}

// Each row is a properly sealed back-up, so header, cipher and digest all hold and the refusal has
// to come from the check of the entries inside.
TEST_F(ConfigBackupTest, HostileArchivesAreRefusedWithNothingWritten)
{
    const QByteArray small("{}");
    // One byte over the limit, the smallest size that must be refused; the entry's name is an
    // allowed one, so only the size can be the cause.
    const QByteArray huge(int(B::kMaxEntryBytes) + 1, '\0');
    const struct
    {
        const char* what;
        // The optional third value of an entry is its Unix mode with the file type, which makes
        // the link and the folder. The folder's name ends in a slash and still expects
        // ErrEntryKind, so the kind is judged ahead of the name there.
        std::vector<ZipCraftEntry> entries;
        int expected;
    } cases[] = {
        {"parent folder", {{QStringLiteral("../options.json"), small}}, B::ErrEntryName},
        {"nested parent", {{QStringLiteral("TempBak/../../x.ini"), small}}, B::ErrEntryName},
        {"absolute path", {{QStringLiteral("/etc/options.json"), small}}, B::ErrEntryName},
        {"program file", {{QStringLiteral("vmsclient"), small}}, B::ErrEntryName},
        {"sub-folder", {{QStringLiteral("res/options.json"), small}}, B::ErrEntryName},
        {"backslash", {{QStringLiteral("..\\options.json"), small}}, B::ErrEntryName},
        {"symbolic link",
         {{QStringLiteral("options.json"), QByteArray("/etc/passwd"), S_IFLNK | 0777}},
         B::ErrEntryKind},
        {"folder entry", {{QStringLiteral("options.json/"), QByteArray(), S_IFDIR | 0700}}, B::ErrEntryKind},
        {"huge entry", {{QStringLiteral("options.json"), huge}}, B::ErrEntrySize},
        {"a good name beside a bad one",
         {{QStringLiteral("client.ini"), small}, {QStringLiteral("../../.bashrc"), small}},
         B::ErrEntryName},
        {"empty archive", {}, B::ErrEntryCount},
    };
    for (const auto& row : cases) {
        const QString path = SealToFile(CraftZip(row.entries));
        EXPECT_EQ(B::Stage(path, m_data.path(), Allowed(), nullptr), row.expected) << row.what;
        // The rows share one data folder, so something left by one row would also fail the rows
        // after it; the first failing row is the one to look at.
        EXPECT_TRUE(NothingStaged()) << row.what;
        // This is where the "parent folder" row would land if its name were joined to the data
        // folder unchecked.
        EXPECT_FALSE(QFileInfo::exists(m_data.filePath(QStringLiteral("../options.json")))) << row.what;
    }
    // The same name twice (made by renaming a second entry in place, as no writer would).
    QByteArray twice =
        CraftZip({{QStringLiteral("options.json"), small}, {QStringLiteral("optionX.json"), small}});
    // Both names are 12 characters long, so the swap leaves the lengths and offsets in the archive
    // valid. A zip keeps a name in the local header and again in the central directory, hence the
    // loop; it ends because each replacement removes the match it found.
    for (int at = twice.indexOf("optionX.json"); at >= 0; at = twice.indexOf("optionX.json", at))
        twice.replace(at, 12, "options.json");
    EXPECT_NE(B::Stage(SealToFile(twice), m_data.path(), Allowed(), nullptr), B::Ok);
    EXPECT_TRUE(NothingStaged());
    // More entries than a back-up of the configuration may hold.
    std::vector<ZipCraftEntry> many;
    // The loop includes the limit itself, so it makes one entry too many: a limit of 3 would give
    // i = 0 to 3, four entries. The names lie below an allowed folder, which leaves the count as
    // the reason for the refusal.
    for (int i = 0; i <= B::MaxEntries(Allowed()); ++i)
        many.push_back({QStringLiteral("DUVIdoror/wall%1.cfg").arg(i), small});
    EXPECT_EQ(B::Stage(SealToFile(CraftZip(many)), m_data.path(), Allowed(), nullptr), B::ErrEntryCount);
    EXPECT_TRUE(NothingStaged());
}

// Starts from a good export and damages one thing at a time, always under the same path, so each
// case replaces the one before.
TEST_F(ConfigBackupTest, DamagedBackupsAreRefused)
{
    const QString archivePath = m_files.filePath(QStringLiteral("good.bak"));
    WriteFile(Data("options.json"), "{\"x\":1}");
    ASSERT_EQ(B::Export(m_data.path(), Allowed(), archivePath), B::Ok);
    const QByteArray good = ReadFile(archivePath);

    const QString path = m_files.filePath(QStringLiteral("bad.bak"));
    // Only the header is kept: no cipher text follows it, which is an error of the format and not
    // of the content.
    WriteFile(path, good.left(B::kHeaderSize));
    EXPECT_EQ(B::Stage(path, m_data.path(), Allowed(), nullptr), B::ErrFormat);
    QByteArray wrongKey = good;
    // XOR with a value other than zero changes the byte whatever it was, so the key is certain to
    // be wrong.
    wrongKey[B::kKeyOffset] = char(wrongKey[B::kKeyOffset] ^ 0x5a);
    WriteFile(path, wrongKey);
    EXPECT_NE(B::Stage(path, m_data.path(), Allowed(), nullptr), B::Ok);
    // A consistent file whose digest does not match its archive.
    QByteArray archive = CraftZip({{QStringLiteral("options.json"), QByteArray("{}")}});
    QByteArray sealed;
    ASSERT_EQ(B::Seal(archive, sealed), B::Ok);
    std::vector<uint8_t> cipher;
    QByteArray other = CraftZip({{QStringLiteral("client.ini"), QByteArray("x")}});
    const auto* header = reinterpret_cast<const uint8_t*>(sealed.constData());
    // The second archive is encrypted with the key and vector of the first one's header. It
    // therefore decrypts to a well-formed zip with an allowed name, and only the comparison with
    // the digest can tell that it doesn't belong to this header.
    ASSERT_NE(JXAES256CBCEncrypt(other.constData(), size_t(other.size()), cipher, header + B::kKeyOffset,
                                 header + B::kVectorOffset),
              nullptr);
    QByteArray forged = sealed.left(B::kHeaderSize);
    forged.append(reinterpret_cast<const char*>(cipher.data()), int(cipher.size()));
    WriteFile(path, forged);
    EXPECT_EQ(B::Stage(path, m_data.path(), Allowed(), nullptr), B::ErrDigest);
    // Not a back-up at all, and a file beyond the size limit.
    WriteFile(path, QByteArray(4096, 'x'));
    EXPECT_NE(B::Stage(path, m_data.path(), Allowed(), nullptr), B::Ok);
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing reaches one byte over the limit without building that much data in memory.
    ASSERT_TRUE(big.resize(B::kMaxBackupBytes + 1));
    big.close();
    // Too large a file gives the same code as the missing one below, so ErrRead alone doesn't tell
    // the two apart.
    EXPECT_EQ(B::Stage(path, m_data.path(), Allowed(), nullptr), B::ErrRead);
    EXPECT_EQ(B::Stage(m_files.filePath(QStringLiteral("missing.bak")), m_data.path(), Allowed(), nullptr),
              B::ErrRead);
    EXPECT_TRUE(NothingStaged());
}

TEST_F(ConfigBackupTest, AnEntryThatUnpacksToMoreThanItDeclaresIsRefused)
{
    // Sizes in both headers claim 100 bytes; the data unpacks to far more.
    QByteArray archive = CraftZip({{QStringLiteral("options.json"), QByteArray(200000, 'a')}});
    // The two signatures mark the first local header and the first central directory record; the
    // size fields are found by their fixed distance from these.
    const int local = archive.indexOf(QByteArray("PK\x03\x04", 4));
    const int central = archive.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(local, 0);
    ASSERT_GT(central, local);
    // Zip numbers are little-endian, so these four bytes read as 100.
    const char claimed[4] = {100, 0, 0, 0};
    // The unpacked size stands at offset 22 of the local header and at 24 of the central record.
    // The packed sizes beside them are left alone, so the data can still be located.
    archive.replace(local + 22, 4, claimed, 4);
    archive.replace(central + 24, 4, claimed, 4);
    const ZipReader reader(archive);
    // The reader may refuse such an archive on opening or only when the entry is read; either is
    // accepted, and the Stage check below holds for both.
    if (reader.IsOpen()) {
        ASSERT_EQ(reader.Entries().size(), 1);
        EXPECT_EQ(reader.Entries().first().size, 100);
        QByteArray out;
        EXPECT_FALSE(reader.Read(0, B::kMaxEntryBytes, out));
        // A failed read must not hand out the part unpacked so far.
        EXPECT_TRUE(out.isEmpty());
    }
    EXPECT_NE(B::Stage(SealToFile(archive), m_data.path(), Allowed(), nullptr), B::Ok);
    EXPECT_TRUE(NothingStaged());
}

// Tests the name check alone, without archives or folders, so it needs no fixture.
TEST(ConfigBackupNames, OnlyTheConfigurationFilesPass)
{
    const QStringList allowed = PendingConfig::AllowedNames();
    // An allowed name that ends in a slash stands for a folder: the folder's own name is refused,
    // only files below it pass.
    for (const QString& name : allowed)
        EXPECT_EQ(B::CheckEntryName(name, allowed), name.endsWith(QLatin1Char('/')) ? B::ErrEntryName : B::Ok)
            << name.toStdString();
    // Near misses of allowed names: a prefix or an ending added to a good one, and dot or empty
    // parts inside an allowed folder, which are refused even where the path would stay in that
    // folder.
    for (const char* name :
         {"", "..", "./options.json", "a/options.json", "C:options.json", "options.json.exe", "libJXBase.so",
          "DUVIdoror/", "DUVIdoror/../vms.db", "DUVIdoror//x.cfg", "DUVIdoror/./x.cfg", "/DUVIdoror/x.cfg",
          "res/DUVIdoror/x.cfg"})
        EXPECT_EQ(B::CheckEntryName(QLatin1String(name), allowed), B::ErrEntryName) << name;
    // the files below the configuration folders pass
    for (const char* name : {"DUVIdoror/videowall.cfg", "JXSServer/a/b.ini"})
        EXPECT_EQ(B::CheckEntryName(QLatin1String(name), allowed), B::Ok) << name;
}
