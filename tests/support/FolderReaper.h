#pragma once

#include <QString>

// Removes a test program's temporary folders also when the program cannot: ctest kills a program that runs
// past its time-out (SIGKILL, to its whole process group), a crash skips every destructor, and a thread
// still at work may make a removed folder again. Start forks a small process of its own group before
// anything else runs; the folders handed to Guard that are there once the program has gone it removes, and
// when the program crashed it ends what is left of the program's process group.
namespace FolderReaper {
// Once, at the start of main (before threads); later calls do nothing.
void Start();
void Guard(const QString& folder);
// The program ends as it should (main returns): what it started is its own to end.
void Ended();
// Removes the folder, trying again for a while when something still writes into it; true when it is gone.
bool RemoveFolder(const QString& folder);
} // namespace FolderReaper
