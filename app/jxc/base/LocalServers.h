#pragma once

#include <QString>

// The suite's local services beside the client (the VMS server and the event server). Their install
// folder, when they are not in the program folder, comes from "localservers.ini" of the data folder
// (group = the VMS server's program name, key "InstallPath"). Having none installed is the normal case.
namespace LocalServers {
// True when some running process's program file name contains name (case-sensitive); reads /proc.
bool IsProcessRunning(const QString& name);
// Starts the VMS server and then the event server when they are not running; waits up to 5000 ms for
// each. Nothing is started while the VMS server runs. A failed start is not reported. Answers 0.
int Start(const QString& programFolder, const QString& iniPath);
// The INI file of the install folders: "localservers.ini" of the data folder.
QString DefaultIniPath();
// Remembers a server this client started (its process id and program file).
void Track(qint64 pid, const QString& program);
// Ends the servers this client started: asks each, last started first, to terminate and returns at once;
// a worker thread kills any still running waitMs later. A process id whose program is no longer the one
// started (the id was reused) is left alone. Servers the client did not start are never touched. Answers
// how many were asked to end.
int StopStarted(int waitMs = 5000);
// Waits up to waitMs for the servers asked to end to be gone (ended, or killed when late). True when
// nothing is left to wait for.
bool WaitStopped(int waitMs = 10000);
} // namespace LocalServers
