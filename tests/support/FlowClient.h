#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class DevsimLauncher;

// What the whole-program tests share: running the test-hook client on a data folder and reading the
// lines its hook logged.
namespace FlowClient {
QStringList LogLines(const QString& path);
// The first line holding part, empty when none does.
QString FindLine(const QStringList& lines, const QString& part);

// Runs vmsclient_testhook with VMS_HOME, VMS_TEST_HOOK and VMS_TEST_LOG set over env; waits up to limitMs
// (killing it then) and answers its exit code, -1 when it did not start or end by itself.
int Run(const QString& dataFolder, const QString& hook, const QString& logPath, int limitMs,
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

// Stores the simulator's first device, as if added earlier, in the data folder before the first start
// (no account exists yet); grouped: its channels join the default group once it logs in. Needs the client
// library: programs using it link DUVIdoror.
void StoreSimulatedDevice(const QString& dataFolder, const DevsimLauncher& sim, const QString& name,
                          int channels, bool grouped = false);
} // namespace FlowClient
