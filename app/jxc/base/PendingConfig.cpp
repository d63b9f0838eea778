/*
 * Copies staged configuration files over those in the data folder, taking only what the allow list
 * names. Apply goes through the staging folder twice, first its folders, by way of ApplyFolder,
 * then its loose files, and removes it at the end. AllowedNames serves both passes: a folder is
 * looked up with a trailing slash and a file without one, so neither can pass for the other. A
 * refused entry is logged and skipped, and the rest still goes on.
 */
#include "base/PendingConfig.h"

#include "Plimsa/Customization.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const kStagingFolder = "TempBak";
const char* const kServerFileSuffix = ".ini";
const char* const kConfigFiles[] = {"config.ini", "PageConfig.ini"};
// The client library's folder (the video wall's file) and the local servers' own folders.
const char* const kConfigFolders[] = {"DUVIdoror/", "JXSServer/", "JXEServer/"};
const char* const kEventServerFolder = "JXEServer/";
const char* const kEventPictures = "picture";
// Where this client keeps its own options.
const char* const kClientFiles[] = {"options.json", "settings.ini", "client.ini"};

// A path below a folder that stays below it: no empty, "." or ".." part, no drive or backslash.
bool PlainBelow(const QString& relative)
{
    // A colon could name a drive and a backslash separates folders on Windows; the split at "/"
    // below would see neither, so the whole path is refused.
    if (relative.isEmpty() || relative.contains(QLatin1Char('\\')) || relative.contains(QLatin1Char(':')))
        return false;
    // split keeps empty parts, so "a//b", "/a" and "a/" are refused too, while "sub/wall.xml"
    // passes.
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Copies the regular files below the staged folder into the data folder's folder of that name.
int ApplyFolder(const QDir& staged, const QString& target)
{
    int taken = 0;
    // Without FollowSymlinks the iterator does not descend into linked folders, so files reached
    // only through such a link stay out.
    QDirIterator it(staged.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = staged.relativeFilePath(path);
        const QFileInfo entry(path);
        if (entry.isSymLink() || !entry.isFile() || !PlainBelow(relative)) {
            qWarning() << "Pending configuration: skipped" << relative;
            continue;
        }
        const QString to = target + QLatin1Char('/') + relative;
        // QFile::copy neither creates folders nor overwrites a file, so the parent folder is made
        // and the old file removed first.
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(to);
        if (QFile::copy(path, to))
            ++taken;
        else
            qWarning() << "Pending configuration: cannot copy" << relative;
    }
    return taken;
}
} // namespace

namespace PendingConfig {
QStringList AllowedNames()
{
    QStringList names;
    for (const char* name : kConfigFiles)
        names << QLatin1String(name);
    const ZODUD::Customization custom;
    for (const QString& server :
         {custom.GetEventServerName(), custom.GetRecorderServerName(), custom.GetVMSServer()}) {
        // An empty server name is left out, or the bare suffix ".ini" would become an allowed
        // name.
        if (!server.isEmpty())
            names << server + QLatin1String(kServerFileSuffix);
    }
    for (const char* folder : kConfigFolders)
        names << QLatin1String(folder);
    for (const char* name : kClientFiles)
        names << QLatin1String(name);
    return names;
}

QStringList SkippedInFolder(const QString& folder)
{
    // The folder is compared with its trailing slash, as AllowedNames spells it: "JXEServer/"
    // gives "picture", any other text an empty list.
    return folder == QLatin1String(kEventServerFolder) ? QStringList{QLatin1String(kEventPictures)}
                                                       : QStringList();
}

int Apply(const QString& dataFolder)
{
    QDir staging(dataFolder + QLatin1Char('/') + QLatin1String(kStagingFolder));
    if (!staging.exists())
        return 0;
    const QStringList allowed = AllowedNames();
    int taken = 0;
    for (const QFileInfo& entry : staging.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString folder = entry.fileName() + QLatin1Char('/');
        if (entry.isSymLink() || !allowed.contains(folder)) {
            qWarning() << "Pending configuration: skipped" << folder;
            continue;
        }
        taken +=
            ApplyFolder(QDir(entry.absoluteFilePath()), dataFolder + QLatin1Char('/') + entry.fileName());
    }
    const QFileInfoList entries = staging.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isSymLink() || !entry.isFile() || !allowed.contains(name) ||
            name.contains(QLatin1String(".."))) {
            qWarning() << "Pending configuration: skipped" << name;
            continue;
        }
        const QString target = dataFolder + QLatin1Char('/') + name;
        QFile::remove(target);
        if (QFile::copy(entry.absoluteFilePath(), target))
            ++taken;
        else
            qWarning() << "Pending configuration: cannot copy" << name;
    }
    staging.removeRecursively();
    return taken;
}
} // namespace PendingConfig
