#pragma once

#include <QString>

// The crash handler: a program of its own (vmscrashrpt/bin/vms_crash_handler_x64 in the program folder)
// started at start-up, which writes the report of a crash into the report database and uploads nothing.
// The client hands it the crash from a fatal-signal hook: the signal and the backtrace, then waits for the
// handler to write the report before the signal ends the process as usual. A handler that ends while the
// client runs is started again. CrashReportWire.h gives the paths and what the two say to each other.
//
// The database is vmscrashrpt/c in the data folder, not in the program folder: the program folder is
// read-only here (installed programs belong to root), and the data folder is where the client writes.
namespace CrashHandler
{
// What the start waits for the handler to run.
constexpr int kHandlerStartWaitMs = 5000;
// What a crashing client waits for its report to be written.
constexpr int kReportWaitMs = 5000;

QString HandlerPath(const QString& programFolder);
// The report database (and metrics folder) of a data folder.
QString CrashFolder(const QString& dataFolder);
// Starts the handler of programFolder with the database of dataFolder and waits at most waitMs for it to
// run; then hooks the fatal signals. False (nothing hooked, no handler left running) when it cannot. The
// calling thread (the GUI thread) gets an alternate signal stack, so that its stack overflow is reported
// too.
bool StartCrashHandler(const QString& programFolder, const QString& dataFolder,
                       int waitMs = kHandlerStartWaitMs);
// The running handler's process id, 0 when none.
qint64 HandlerPid();
// Unhooks the signals and lets the handler end (tests).
void StopCrashHandler();
// Fall-back when the handler cannot start: let the system write a core file.
void CrashCoreDump();
} // namespace CrashHandler
