/*
 * Creates folders and files that the owner alone can reach, and narrows the mode of existing ones.
 * The functions that take a path end in Narrow, which sees to it that an entry made earlier with a
 * wider mode is cut back too.
 */
#include "JXBase/JXPrivateFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr mode_t kGroupAndOther = 077;

// Narrows the mode of what path names, if it is of the wanted kind; never widens it.
bool Narrow(const QByteArray& path, bool folder)
{
    struct stat info;
    // lstat does not follow a link. A missing path has nothing to narrow and counts as done.
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    // Where a folder is wanted, another kind of entry, even a link to a folder, is a failure;
    // where a file is wanted, it is left alone.
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return !folder;
    if ((info.st_mode & kGroupAndOther) == 0)
        return true;
    // For example 0755 becomes 0700 and 0644 becomes 0600.
    return ::chmod(path.constData(), info.st_mode & 07777 & ~kGroupAndOther) == 0;
}
} // namespace

bool JXMakePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    if (!QFileInfo(clean).isDir()) {
        const QString parent = QFileInfo(clean).absolutePath();
        // Missing parents get the default mode; just the last folder is made private.
        if (!QDir().mkpath(parent))
            return false;
        // EEXIST is no failure, as another process may have made the folder since the check;
        // Narrow then looks at what is there.
        if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    return Narrow(native, true);
}

bool JXMakePrivateFolders(const QString& top, const QString& path)
{
    QString folder = QDir::cleanPath(top);
    const QString target = QDir::cleanPath(path);
    if (!JXMakePrivateFolder(folder))
        return false;
    if (target == folder)
        return true;
    // The slash keeps /a/bc from passing as a folder below /a/b.
    if (!target.startsWith(folder + QLatin1Char('/')))
        return false;
    const QStringList below = target.mid(folder.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : below) {
        folder += QLatin1Char('/') + name;
        if (!JXMakePrivateFolder(folder))
            return false;
    }
    return true;
}

bool JXMakePrivateFile(const QString& path)
{
    return Narrow(QFile::encodeName(path), false);
}

bool JXCreatePrivateFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_TRUNC an existing file keeps its content. The mode given here applies to a new
    // file, hence the Narrow that follows.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0)
        return false;
    ::close(fd);
    return Narrow(native, false);
}

bool JXMakePrivateFiles(const QString& folder)
{
    // A failure is remembered, but the remaining files are still handled.
    bool all = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() && !JXMakePrivateFile(entry.absoluteFilePath()))
            all = false;
    }
    return all;
}

void JXKeepNewFilesPrivate()
{
    ::umask(kGroupAndOther);
}
