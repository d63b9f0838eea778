#pragma once

#include <QString>

// The in-process crash handler: on a fatal signal it writes the signal and a backtrace into a report file
// of the crash folder, then lets the signal end the process as usual.
namespace CrashHandler
{
// The crash folder of a data folder.
QString CrashFolder(const QString& dataFolder);
// Installs the handler writing into the crash folder of dataFolder; false when it cannot. The calling
// thread (the GUI thread) gets an alternate signal stack, so that its stack overflow is reported too.
bool StartCrashHandler(const QString& dataFolder);
// Fall-back when the handler cannot start: let the system write a core file.
void CrashCoreDump();
} // namespace CrashHandler
