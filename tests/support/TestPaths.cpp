/*
 * Each folder comes from its environment variable, or from the path compiled in when that variable
 * is unset or empty; programs sit in the build folder's "bin".
 */
#include "TestPaths.h"

#include <QtGlobal>

namespace TestPaths
{
QString BuildDir()
{
    const QString env = qEnvironmentVariable("VMS_BUILD_DIR");
    return env.isEmpty() ? QStringLiteral(VMS_BUILD_DIR_DEFAULT) : env;
}

QString SourceDir()
{
    const QString env = qEnvironmentVariable("VMS_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(VMS_SOURCE_DIR_DEFAULT) : env;
}

QString BinDir()
{
    return BuildDir() + QStringLiteral("/bin");
}
} // namespace TestPaths
