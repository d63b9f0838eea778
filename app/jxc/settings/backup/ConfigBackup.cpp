/*
 * Packs configuration files into a sealed back-up and turns such a back-up into staged files.
 * Export runs BuildArchive, Seal and WriteWhole; Stage runs ReadWhole, Unseal and CheckArchive,
 * and unpacks only when all three succeed. The first failure ends the run and its code is
 * returned. No state is kept in memory between calls: Stage leaves its result in the staging
 * folder, and a later Commit or Discard finds it there through the same dataFolder.
 */
#include "settings/backup/ConfigBackup.h"

#include "base/PendingConfig.h"

#include "JXBase/JXCrypto.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace ConfigBackup {
namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString FolderOf(const QString& dataFolder, const char* name)
{
    return dataFolder + QLatin1Char('/') + QLatin1String(name);
}

bool WriteWhole(const QString& path, const QByteArray& data)
{
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves an
    // existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kOwnerOnly);
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ReadWhole(const QString& path, qint64 limit, QByteArray& data)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > limit || !file.open(QIODevice::ReadOnly))
        return false;
    // One byte beyond the limit is asked for, so a file that grew after the size check is noticed
    // instead of being cut short.
    data = file.read(limit + 1);
    return data.size() <= limit && file.error() == QFileDevice::NoError;
}
} // namespace

int CheckEntryName(const QString& name, const QStringList& allowed)
{
    // This also refuses drive letters and any name with two dots in a row, such as a..b.txt.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QLatin1String("..")))
        return ErrEntryName;
    // Without a slash the name must equal an allowed file; a folder is listed with its trailing
    // slash, so its bare name does not match.
    if (!name.contains(QLatin1Char('/')))
        return allowed.contains(name) ? Ok : ErrEntryName;
    // a file below an allowed folder, every part of its path a plain name
    const QString folder = name.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/');
    if (!allowed.contains(folder))
        return ErrEntryName;
    // For an allowed folder abc/, the name abc/x/y.ini gives the parts x and y.ini and passes,
    // while abc/ and abc//y.ini each give an empty part and are refused.
    for (const QString& part : name.mid(folder.size()).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            return ErrEntryName;
    }
    return Ok;
}

int MaxEntries(const QStringList& allowed)
{
    int files = 0;
    int folders = 0;
    for (const QString& name : allowed)
        ++(name.endsWith(QLatin1Char('/')) ? folders : files);
    // Two files and one folder allow 2 + 1 * 64 = 66 entries.
    return files + folders * kMaxFolderEntries;
}

int BuildArchive(const QString& dataFolder, const QStringList& allowed, QByteArray& archive,
                 QStringList* names)
{
    ZipWriter writer;
    QStringList taken;
    for (const QString& name : allowed) {
        const QString path = dataFolder + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            const QFileInfo folder(path);
            if (!folder.isDir() || folder.isSymLink())
                continue;
            // A negative result is an error code, otherwise it tells whether files were added; a
            // folder that added none is not listed in taken.
            const int added =
                DAVIrovude::AddDirectoryToZip(writer, path, name, PendingConfig::SkippedInFolder(name));
            if (added < 0)
                return added == DAVIrovude::ZipErrRead ? ErrRead : ErrWrite;
            if (added > 0)
                taken << name;
            continue;
        }
        const QFileInfo info(path);
        if (!info.exists() || info.isSymLink() || !info.isFile())
            continue;
        const int added = DAVIrovude::AddFileToZip(writer, path, name, kMaxEntryBytes);
        if (added != DAVIrovude::ZipOk)
            return added == DAVIrovude::ZipErrRead ? ErrRead : ErrWrite;
        taken << name;
    }
    if (taken.isEmpty())
        return ErrNothing;
    archive = writer.Finish();
    if (archive.isEmpty())
        return ErrWrite;
    if (names)
        *names = taken;
    return Ok;
}

int Seal(const QByteArray& archive, QByteArray& backup)
{
    uint8_t header[kHeaderSize] = {};
    if (JXInitEncryptFileHeader(header) != 0)
        return ErrWrite;
    // The digest has to be in the header before encrypting, as the cipher reads its key from those
    // 32 bytes.
    if (JXSHA256(archive.constData(), size_t(archive.size()), header + kKeyOffset) != 0)
        return ErrWrite;
    std::vector<uint8_t> cipher;
    if (!JXAES256CBCEncrypt(archive.constData(), size_t(archive.size()), cipher, header + kKeyOffset,
                            header + kVectorOffset))
        return ErrWrite;
    backup = QByteArray(reinterpret_cast<const char*>(header), kHeaderSize);
    backup.append(reinterpret_cast<const char*>(cipher.data()), int(cipher.size()));
    return Ok;
}

int Unseal(const QByteArray& backup, QByteArray& archive)
{
    // A file of exactly 256 bytes has a header but no cipher text and is refused too.
    if (backup.size() <= kHeaderSize)
        return ErrFormat;
    const auto* header = reinterpret_cast<const uint8_t*>(backup.constData());
    std::vector<uint8_t> plain;
    if (!JXAES256CBCDecrypt(header + kHeaderSize, size_t(backup.size() - kHeaderSize), plain,
                            header + kKeyOffset, header + kVectorOffset))
        return ErrFormat;
    uint8_t digest[kKeySize] = {};
    // Decryption alone does not show that the data is intact, so the plain data is hashed again
    // and compared with header bytes 4 to 35.
    if (JXSHA256(plain.data(), plain.size(), digest) != 0 ||
        QByteArray::fromRawData(reinterpret_cast<const char*>(digest), kKeySize) !=
            backup.mid(kKeyOffset, kKeySize))
        return ErrDigest;
    archive = QByteArray(reinterpret_cast<const char*>(plain.data()), int(plain.size()));
    return Ok;
}

int CheckArchive(const ZipReader& reader, const QStringList& allowed, QStringList* names)
{
    if (!reader.IsOpen())
        return ErrArchive;
    const QList<ZipEntry> entries = reader.Entries();
    if (entries.isEmpty() || entries.size() > MaxEntries(allowed))
        return ErrEntryCount;
    QStringList seen;
    qint64 total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.isDir || entry.isLink || entry.isOther)
            return ErrEntryKind;
        if (CheckEntryName(entry.name, allowed) != Ok)
            return ErrEntryName;
        if (seen.contains(entry.name))
            return ErrEntryCount;
        seen << entry.name;
        if (entry.size < 0 || entry.size > kMaxEntryBytes)
            return ErrEntrySize;
        total += entry.size;
        // Tested after each entry: two entries of 4 MiB reach the limit of 8 MiB and pass, one
        // more byte fails. The sum stays far below overflow because no entry adds more than 4 MiB.
        if (total > kMaxTotalBytes)
            return ErrEntrySize;
    }
    if (names)
        *names = seen;
    return Ok;
}

int Export(const QString& dataFolder, const QStringList& allowed, const QString& path)
{
    QByteArray archive;
    int result = BuildArchive(dataFolder, allowed, archive, nullptr);
    if (result != Ok)
        return result;
    QByteArray backup;
    result = Seal(archive, backup);
    if (result != Ok)
        return result;
    return WriteWhole(path, backup) ? Ok : ErrWrite;
}

int Stage(const QString& path, const QString& dataFolder, const QStringList& allowed, QStringList* names)
{
    QByteArray backup;
    if (!ReadWhole(path, kMaxBackupBytes, backup))
        return ErrRead;
    QByteArray archive;
    int result = Unseal(backup, archive);
    if (result != Ok)
        return result;
    const ZipReader reader(archive);
    QStringList entryNames;
    result = CheckArchive(reader, allowed, &entryNames);
    if (result != Ok)
        return result;
    const QString staging = FolderOf(dataFolder, kStagingFolder);
    // Files left from an earlier staging must not mix with the new ones, since Commit takes the
    // folder as a whole.
    QDir(staging).removeRecursively();
    // Unpacked in memory before anything is written: a damaged entry leaves no staging folder.
    result = DAVIrovude::ExtractZip(reader, staging, kMaxEntryBytes, kMaxTotalBytes);
    if (result != DAVIrovude::ZipOk) {
        // A failed write may leave some of the files behind, and Commit would accept whatever
        // folder it finds.
        QDir(staging).removeRecursively();
        return result == DAVIrovude::ZipErrWrite ? ErrWrite : ErrArchive;
    }
    if (names)
        *names = entryNames;
    return Ok;
}

int Commit(const QString& dataFolder)
{
    const QString staging = FolderOf(dataFolder, kStagingFolder);
    const QString pending = FolderOf(dataFolder, kPendingFolder);
    if (!QFileInfo(staging).isDir())
        return ErrWrite;
    // QDir::rename does not replace an existing folder, so an older pending one has to go first.
    QDir(pending).removeRecursively();
    return QDir().rename(staging, pending) ? Ok : ErrWrite;
}

void Discard(const QString& dataFolder)
{
    QDir(FolderOf(dataFolder, kStagingFolder)).removeRecursively();
}
} // namespace ConfigBackup
