#pragma once

#include <QString>

// Where the build puts programs (devsim, the client) and where the sources live, for tests that start them.
namespace TestPaths
{
QString BuildDir();
QString SourceDir();
QString BinDir();
} // namespace TestPaths
