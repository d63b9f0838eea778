/*
 * Picks the default data folder: a non-empty VMS_HOME, cleaned, or else Qt's writable application
 * data location.
 */
#include "JXCDataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace JXCDataFolder {
QString Default()
{
    const QString home = qEnvironmentVariable("VMS_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
} // namespace JXCDataFolder
