#include "base/PendingConfig.h"

#include "Plimsa/Customization.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
const char* const kStagingFolder = "TempBak";
const char* const kServerFileSuffix = ".ini";
const char* const kConfigFiles[] = {"config.ini", "PageConfig.ini", "options.json", "settings.ini", "client.ini"};
} // namespace

namespace PendingConfig
{
QStringList AllowedNames()
{
    QStringList names;
    for (const char* name : kConfigFiles)
        names << QLatin1String(name);
    const ZODUD::Customization custom;
    for (const QString& server : {custom.GetVMSServer(), custom.GetEventServerName(), custom.GetRecorderServerName()}) {
        if (!server.isEmpty())
            names << server + QLatin1String(kServerFileSuffix);
    }
    return names;
}

int Apply(const QString& dataFolder)
{
    QDir staging(dataFolder + QLatin1Char('/') + QLatin1String(kStagingFolder));
    if (!staging.exists())
        return 0;
    const QStringList allowed = AllowedNames();
    int taken = 0;
    const QFileInfoList entries = staging.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isSymLink() || !entry.isFile() || !allowed.contains(name) || name.contains(QLatin1String(".."))) {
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
