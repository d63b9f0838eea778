#pragma once

#include <QString>

#include <functional>

// The bytes free on the disk of a folder, as DAVIrovude::CheckDiskFreeSpace reads them: a probe of the
// caller's (a test's full disk) in place of the file system; an empty probe brings the file system back.
using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
void SetFreeSpaceProbe(FreeSpaceProbe probe);
