/*
 * Packs files and folders into a ZipWriter and unpacks archives into a target folder. Extraction
 * runs in three passes: check every entry's kind, name and size, unpack everything into memory,
 * then write to disk. Any failure ends the call with an error code.
 */
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// A name that stays below the target: relative, "/" separated, no "." or ".." part, no drive or backslash.
bool PlainRelativeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    // Empty parts are skipped so that folder names such as "a/b/" pass. "a/../b" is refused, while
    // "a..b" is an ordinary name.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool ReadRegular(const QString& path, qint64 limit, QByteArray& data)
{
    const QFileInfo info(path);
    // isFile looks at a link's target, so links need their own test.
    if (info.isSymLink() || !info.isFile() || info.size() > limit)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than allowed is requested, so a file that grew after the size check is
    // noticed: with limit 10, reading 11 bytes fails.
    data = file.read(limit + 1);
    return data.size() <= limit && file.error() == QFileDevice::NoError;
}

// True when a part of the entry's path below root exists as a link: writing there could leave the target.
bool ThroughLink(const QDir& root, const QString& name)
{
    QString path = root.path();
    // For "a/b/c.txt" this looks at a, a/b and a/b/c.txt below root. Parts that do not exist yet
    // are not links and pass.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isSymLink())
            return true;
    }
    return false;
}

bool MakeFolder(const QString& path)
{
    // An existing folder keeps its permissions.
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, kOwnerFolder);
    return true;
}
} // namespace

int DAVIrovude::AddFileToZip(ZipWriter& writer, const QString& file, const QString& name, qint64 limit)
{
    QByteArray data;
    if (!ReadRegular(file, limit, data))
        return ZipErrRead;
    const QString entry = name.isEmpty() ? QFileInfo(file).fileName() : name;
    return writer.AddFile(entry, data) ? ZipOk : ZipErrWrite;
}

int DAVIrovude::AddDirectoryToZip(ZipWriter& writer, const QString& folder, const QString& prefix,
                                  const QStringList& skip)
{
    const QDir root(folder);
    if (!root.exists())
        return ZipErrRead;
    QStringList paths;
    // Links are not followed: a link in the folder could reach any file of the operator's.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // Only the first path part is compared: skipping "logs" leaves out "logs/a.txt" but keeps
        // "data/logs/a.txt".
        if (skip.contains(relative.section(QLatin1Char('/'), 0, 0)))
            continue;
        paths << relative;
    }
    // Sorting makes the entry order independent of how the file system lists the folder.
    paths.sort();
    for (const QString& relative : paths) {
        // The prefix is joined as it stands, so a folder prefix needs its own "/": "cfg/" and
        // "a.txt" give "cfg/a.txt".
        const int result = AddFileToZip(writer, root.filePath(relative), prefix + relative);
        if (result != ZipOk)
            return result;
    }
    // Success returns the number of files, which is 0 for an empty folder, rather than a plain
    // ZipOk.
    return paths.size();
}

int DAVIrovude::ExtractZip(const ZipReader& reader, const QString& target, qint64 entryLimit,
                           qint64 totalLimit)
{
    if (!reader.IsOpen())
        return ZipErrArchive;
    const QList<ZipEntry> entries = reader.Entries();
    qint64 total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.isLink || entry.isOther || !PlainRelativeName(entry.name))
            return ZipErrEntry;
        // The size is checked before it is added, so an unknown size of -1 cannot lower the total.
        // With a total limit of 25, three entries of 10 reach 30 and the archive is refused.
        if (entry.size < 0 || entry.size > entryLimit || (total += entry.size) > totalLimit)
            return ZipErrEntry;
    }
    // Everything is unpacked in memory first: a damaged entry leaves nothing behind.
    QList<QByteArray> contents;
    for (int i = 0; i < entries.size(); ++i) {
        QByteArray data;
        if (!entries.at(i).isDir && !reader.Read(i, entryLimit, data))
            return ZipErrArchive;
        // Folders add an empty array, which keeps contents and entries at the same positions for
        // the loop below.
        contents << data;
    }
    if (!MakeFolder(target))
        return ZipErrWrite;
    const QDir root(target);
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = root.filePath(entries.at(i).name);
        // Tested for each entry just before its folders are made and its file is written.
        if (ThroughLink(root, entries.at(i).name))
            return ZipErrEntry;
        if (entries.at(i).isDir) {
            if (!MakeFolder(path))
                return ZipErrWrite;
            continue;
        }
        if (!MakeFolder(QFileInfo(path).absolutePath()))
            return ZipErrWrite;
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // an existing file as it was. Files written earlier in this loop stay.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return ZipErrWrite;
        // Restricts access before any content is written.
        file.setPermissions(kOwnerFile);
        if (file.write(contents.at(i)) != contents.at(i).size()) {
            file.cancelWriting();
            return ZipErrWrite;
        }
        if (!file.commit())
            return ZipErrWrite;
    }
    return ZipOk;
}

int DAVIrovude::ExtractZip(const QString& archive, const QString& target)
{
    // The reader uses these bytes without copying them. Declared first, they are destroyed after
    // it.
    QByteArray bytes;
    if (!ReadRegular(archive, kZipEntryLimit, bytes))
        return ZipErrRead;
    const ZipReader reader(bytes);
    return ExtractZip(reader, target);
}
