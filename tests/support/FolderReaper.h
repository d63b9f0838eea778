#pragma once

#include <QString>

// Removes a test program's temporary folders also when the program cannot: ctest kills a program that runs
// past its time-out (SIGKILL, to its whole process group), and a crash skips every destructor. Start forks
// a small process of its own group before anything else runs; folders handed to Guard are removed by it
// once the program has gone, unless Release said the program removed them itself.
namespace FolderReaper {
// Once, at the start of main (before threads); later calls do nothing.
void Start();
void Guard(const QString& folder);
void Release(const QString& folder);
// Removes the folder, trying again for a while when something still writes into it; true when it is gone.
bool RemoveFolder(const QString& folder);
} // namespace FolderReaper
