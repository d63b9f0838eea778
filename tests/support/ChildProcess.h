#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// Helpers for the helper programs the tests start (simulators, servers, displays).

// Ends the process: asked first, killed when it does not go within timeoutMs.
void StopChildProcess(QProcess& process, int timeoutMs = 5000);

// A port on the loopback interface that nothing listens on just now (0 when none is free).
int FreeLoopbackPort();
// A port on the loopback interface that nothing listens on and that this process was not given before (0 when
// none is found): devices stored on such ports never share an address and port.
int DeadLoopbackPort();

// Reads the process's standard output until it prints "READY" (true) or "FAILED", ends, or timeoutMs
// runs out; what it printed is added to output.
bool WaitForReadyLine(QProcess& process, int timeoutMs, QByteArray& output);

// Starts program with its errors forwarded to ours; false, with the reason in error, when it does not start.
bool StartChildProcess(QProcess& process, const QString& program, const QStringList& arguments, int timeoutMs,
                       QString& error);

// Hands take each line the process prints (trimmed) until done() holds; false when timeoutMs runs out first.
bool ReadLinesUntil(QProcess& process, int timeoutMs, const std::function<bool()>& done,
                    const std::function<void(const QString&)>& take);

// Reads a simulator's answer to a request sent with "Connection: close" until it closes or timeoutMs runs
// out; true with its body when the status is 200.
bool ReadControlAnswer(QAbstractSocket& socket, int timeoutMs, QByteArray& body);
